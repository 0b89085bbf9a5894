// The document store when the disk lets it down: a full file system, a
// read-only target or folder, a folder that vanished, a target that is a
// link, a temporary folder that cannot take the document. Every case leaves
// the user's files as they were and the document whole, and says why.

#include "hexeditor/document/document_store.h"

#include "document_fixture.h"
#include "support/fault_folders.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace quorvane {
namespace {

using testing::DocumentBytes;
using testing::FileBytes;
using testing::LoadBytes;
using testing::PatternBytes;
using testing::StreamOf;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

// Each test puts one obstacle in the way of a load or save, then checks three things: the error
// text, the bytes of the user's files, and the document still held in memory. Faults come either
// from an injected write function, which works on any machine, or from real folders that are
// sealed or nearly full. Tests needing such a folder skip when the machine cannot provide one, so
// a green run may have covered less than the full list.
class DocumentFaultTest : public testing::ScratchDirTest {
protected:
    // What an accepted overwrite leaves behind, without the control.
    static void Overwrite(DocumentStore &store, std::int32_t pos, std::uint8_t value)
    {
        // The byte, the mark that IsByteChanged reports and the flag that Modified reports are set
        // separately, so a test can check later that a failed save kept each of them.
        store.WriteByte(pos, value);
        store.MarkByteChanged(pos);
        store.SetModified(true);
    }
    // Names in a folder, apart from those given.
    static std::vector<std::string> Entries(const fs::path &folder)
    {
        // Hidden names and subfolders are listed too, so a forgotten dot file shows up in the
        // result.
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, and callers compare the result with a literal
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t pos, std::uint8_t value)
    {
        // The vector was passed by value, so the caller's expected bytes stay intact; pos must lie
        // inside it, as nothing checks it here.
        bytes[pos] = value;
        return bytes;
    }
};

// Stands in for write() and fails the way the system call does, with -1 and errno set. It fails
// from the first call and never touches the descriptor.
ssize_t FullDisk(int, const void *, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

TEST_F(DocumentFaultTest, FailedSavesKeepTargetAndDocumentAndSayWhy)
{
    const fs::path folder = Dir() / "images";
    fs::create_directory(folder);
    const auto onDisk = PatternBytes(3000, 7);
    // Two full copy chunks and 11 bytes more, so a copy made chunk by chunk has to end with a
    // short one.
    const auto loaded = PatternBytes(2 * DocumentStore::kCopyChunk + 11, 8);
    // Lives outside the loop because the arrange functions capture it by reference and the sealed
    // folder must last through the save.
    testing::ReadOnlyFolder readOnly(Dir());

    struct Case {
        const char *name;
        // Sets the fault up; returns the path to save to, empty to skip.
        std::function<fs::path(DocumentStore &)> arrange;
        const char *reason;
    };
    const Case cases[] = {
        {"full file system (injected)",
         [&](DocumentStore &store) {
             store.SetSaveWriteFunction(FullDisk);
             return folder / "image.bin";
         },
         "No space left on device"},
        {"read-only target",
         [&](DocumentStore &) {
             if (!readOnly.Available())
                 return fs::path();
             // The file has to be planted before Seal, since a sealed folder takes no new names.
             WriteFileBytes(readOnly.Plant("image.bin"), onDisk);
             readOnly.Seal();
             return readOnly.Path("image.bin");
         },
         ""},
        {"folder that vanished",
         [&](DocumentStore &) {
             // Creating and removing the folder first makes certain that the parent of the target
             // is missing.
             const fs::path gone = Dir() / "gone";
             fs::create_directory(gone);
             fs::remove(gone);
             return gone / "image.bin";
         },
         "No such file or directory"},
        {"a folder as target",
         [&](DocumentStore &) {
             fs::create_directory(folder / "image.bin.d");
             return folder / "image.bin.d";
         },
         "Is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, because the previous one ended with a successful save over
        // this file.
        WriteFileBytes(folder / "image.bin", onDisk);
        DocumentStore store;
        LoadBytes(store, loaded);
        Overwrite(store, 5, 0xEE);
        // The fault is set up after the load and the edit, so it can hit nothing but the save.
        const fs::path target = c.arrange(store);
        if (target.empty()) {
            std::cout << "not tried: " << c.name << ": " << testing::kNoReadOnlyFolder << '\n';
            continue;
        }
        // Taken before the save. The vanished target has no bytes to compare and the folder target
        // is no regular file, so both give false here.
        const bool existed = fs::exists(target) && fs::is_regular_file(target);

        EXPECT_FALSE(store.SaveToFile(target.string()));
        EXPECT_NE(store.SaveErrorText().find(c.reason), std::string::npos) << store.SaveErrorText();
        EXPECT_FALSE(store.SaveErrorText().empty());
        if (existed) {
            EXPECT_EQ(FileBytes(target), onDisk);
        }
        // No half-written file is left beside the targets.
        for (const std::string &name : Entries(folder))
            EXPECT_NE(name.front(), '.') << name;
        // Holds also where the target was elsewhere: a failed save must not touch a neighbouring
        // image.
        EXPECT_EQ(FileBytes(folder / "image.bin"), onDisk);
        // The document must still count as modified, or the user could close it believing the edit
        // was stored.
        EXPECT_TRUE(store.Modified());
        EXPECT_TRUE(store.IsByteChanged(5, false));
        EXPECT_EQ(DocumentBytes(store), WithByte(loaded, 5, 0xEE));

        // Once the fault is gone, the same document saves.
        store.SetSaveWriteFunction({});
        // The retry uses the same store, which shows that the failure left no state behind that
        // blocks a later save.
        ASSERT_TRUE(store.SaveToFile((folder / "image.bin").string())) << store.SaveErrorText();
        EXPECT_TRUE(store.SaveErrorText().empty());
        EXPECT_EQ(FileBytes(folder / "image.bin"), WithByte(loaded, 5, 0xEE));
    }
}

TEST_F(DocumentFaultTest, BackupThatCannotBeMadeIsNamedInTheReason)
{
    const fs::path target = Dir() / "image.bin";
    const auto bytes = PatternBytes(500);
    WriteFileBytes(target, bytes);
    DocumentStore store;
    LoadBytes(store, bytes);
    Overwrite(store, 0, 0x01);
    // This save makes image.bin the store's own file, so the next save to that name has a backup
    // to make first. The write function is swapped only after it, which puts the fault on the
    // backup copy.
    ASSERT_TRUE(store.SaveToFile(target.string()));
    Overwrite(store, 1, 0x02);
    store.SetSaveWriteFunction(FullDisk);

    EXPECT_FALSE(store.SaveToFile(target.string()));
    // Compared whole, since the user must learn that the backup failed and not the image itself.
    EXPECT_EQ(store.SaveErrorText(),
              "The backup copy " + (Dir() / "image.bak").string() + " could not be made: No space left on device");
    // The target holds the first edit but not the second: without a backup the image is not
    // replaced.
    EXPECT_EQ(FileBytes(target), WithByte(bytes, 0, 0x01));
}

TEST_F(DocumentFaultTest, NothingLoadedIsNotSavedAndSaysSo)
{
    DocumentStore store;
    EXPECT_FALSE(store.SaveToFile((Dir() / "image.bin").string()));
    EXPECT_EQ(store.SaveErrorText(), "There is no document to save: open a file first.");
    EXPECT_FALSE(fs::exists(Dir() / "image.bin"));
}

TEST_F(DocumentFaultTest, SavingThroughALinkWritesTheFileItNamesAndKeepsTheLink)
{
    const fs::path real = Dir() / "real";
    fs::create_directory(real);
    WriteFileBytes(real / "phone.bin", PatternBytes(64, 1));
    const fs::path link = Dir() / "phone.bin";
    // The link text is relative, so it resolves against the folder holding the link and not
    // against the working directory of the test.
    fs::create_symlink("real/phone.bin", link);
    DocumentStore store;
    LoadBytes(store, PatternBytes(64, 1));

    Overwrite(store, 0, 0xA0);
    ASSERT_TRUE(store.SaveToFile(link.string()));
    // The second save to the same name backs up what the link names.
    Overwrite(store, 1, 0xA1);
    ASSERT_TRUE(store.SaveToFile(link.string()));

    EXPECT_TRUE(fs::is_symlink(link));
    // The text of the link is unchanged too, so it was not replaced by a link with an absolute
    // path.
    EXPECT_EQ(fs::read_symlink(link), "real/phone.bin");
    EXPECT_EQ(FileBytes(real / "phone.bin"), WithByte(WithByte(PatternBytes(64, 1), 0, 0xA0), 1, 0xA1));
    // The backup stands beside the link, under the link's name, and holds the state between the
    // two saves: 0xA0 at 0, but not yet 0xA1 at 1.
    EXPECT_EQ(FileBytes(Dir() / "phone.bak"), WithByte(PatternBytes(64, 1), 0, 0xA0));
    // Neither a backup nor a partial file stays in the folder of the real file.
    EXPECT_EQ(Entries(real), std::vector<std::string>{"phone.bin"});
}

TEST_F(DocumentFaultTest, UnwritableTemporaryFolderRefusesTheLoadWithAMessage)
{
    testing::ReadOnlyFolder readOnly(Dir());
    if (!readOnly.Available())
        GTEST_SKIP() << testing::kNoReadOnlyFolder;
    readOnly.Seal();
    testing::ScopedEnv env;
    // Both variables point to the sealed folder, so the store cannot fall back from one to the
    // other.
    env.Set("TMPDIR", readOnly.Path("").string());
    env.Set("XDG_STATE_HOME", readOnly.Path("").string());
    DocumentStore store;
    // The problem is known as soon as the store is built, before a load is tried. Comparing
    // rfind(text, 0) with 0 tests that the message starts with the text.
    EXPECT_EQ(store.TempFolderProblem().rfind("Cannot create temporary file", 0), 0u) << store.TempFolderProblem();
    auto stream = StreamOf(PatternBytes(10));
    try {
        store.LoadFromStream(stream);
        ADD_FAILURE() << "the load should have been refused";
    } catch (const std::exception &error) {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("Cannot create temporary file", 0), 0u) << text;
        // The message must name the folder and the variable to change, so the user can act on it.
        EXPECT_NE(text.find(readOnly.Path("").string()), std::string::npos) << text;
        EXPECT_NE(text.find("TMPDIR"), std::string::npos) << text;
    }
    EXPECT_FALSE(store.HasDataStorage());
    EXPECT_EQ(store.GetDataSize(), 0);
}

TEST_F(DocumentFaultTest, TemporaryFolderFillingUpKeepsThePreviousDocument)
{
    const auto full = testing::NearlyFullFolder();
    if (!full)
        GTEST_SKIP() << testing::kNoFullFolder;
    testing::ScopedEnv env;
    env.Set("TMPDIR", full->string());
    env.Set("XDG_STATE_HOME", full->string());
    const fs::path documents = *full / "quorvane" / "documents";
    // Measured before the store writes anything, so the stream below, 1 MiB longer than this,
    // cannot fit.
    const auto before = fs::space(*full).available;
    {
        DocumentStore store;
        LoadBytes(store, PatternBytes(1000));
        Overwrite(store, 2, 0x33);
        // Larger than the whole mount.
        auto stream = StreamOf(PatternBytes(static_cast<std::size_t>(before) + (1u << 20), 2));
        try {
            store.LoadFromStream(stream);
            ADD_FAILURE() << "the load should have failed";
        } catch (const std::exception &error) {
            EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
        }
        // The old document is still readable after the failure, edit included, so a load must not
        // give up the old one before the new one is whole.
        EXPECT_EQ(DocumentBytes(store), WithByte(PatternBytes(1000), 2, 0x33));
        EXPECT_TRUE(store.Modified());
        // The document and its record.
        EXPECT_EQ(Entries(documents).size(), 2u);
    }
    // Checked after the store is gone: its destructor removes the document and its record.
    EXPECT_TRUE(Entries(documents).empty());
    // The mount outlives this test, and the next one expects to find image.bin alone in it.
    fs::remove_all(*full / "quorvane");
}

TEST_F(DocumentFaultTest, FullFileSystemLeavesTheTargetAndNoPartialFile)
{
    const auto full = testing::NearlyFullFolder();
    if (!full)
        GTEST_SKIP() << testing::kNoFullFolder;
    const fs::path target = *full / "image.bin";
    const auto onDisk = PatternBytes(1000, 4);
    WriteFileBytes(target, onDisk);
    DocumentStore store;
    // TMPDIR is left alone here, so the oversized document loads elsewhere and the full mount is
    // met only by the save.
    LoadBytes(store, PatternBytes(static_cast<std::size_t>(fs::space(*full).available) + (1u << 20), 5));
    Overwrite(store, 0, 0x44);

    EXPECT_FALSE(store.SaveToFile(target.string()));
    // No backup is mentioned, because this is the store's first save to that name; the listing
    // below shows none either.
    EXPECT_EQ(store.SaveErrorText(), "No space left on device");
    EXPECT_EQ(FileBytes(target), onDisk);
    EXPECT_EQ(Entries(*full), std::vector<std::string>{"image.bin"});
    fs::remove(target);
}

} // namespace
} // namespace quorvane
