/*
 * Saves documents to real files and checks the target, the backup beside it and the store's own
 * state after success and failure. A test usually loads bytes, edits them through Overwrite and
 * calls SaveToFile, then compares files on disk with what it expects. Whether a backup is due
 * depends on earlier calls: the document must be modified and the path must be the one last saved
 * to, so backup tests save twice. Full disks are imitated by handing the store a replacement write
 * function. Listing the target folder afterwards shows whether partial files were left behind.
 */
#include "hexeditor/document/document_store.h"

#include "document_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace quorvane {
namespace {

using testing::DocumentBytes;
using testing::FileBytes;
using testing::PatternBytes;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

class DocumentSaveTest : public testing::ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // Targets get a folder of their own, apart from the temporary file.
        std::filesystem::create_directory(SaveDir());
        // Built here and not as a plain member, so that the store comes to life after the base
        // class has pointed the temporary and state folders at the scratch folder.
        m_store.emplace();
        m_store->SetOnStateChanged([this] { ++m_stateCalls; });
    }

    void TearDown() override
    {
        // The store goes first, while the scratch folder and its environment are still in place.
        m_store.reset();
        ScratchDirTest::TearDown();
    }

    DocumentStore &Store() { return *m_store; }
    [[nodiscard]] fs::path SaveDir() const { return Dir() / "save"; }
    [[nodiscard]] std::vector<std::string> SaveDirEntries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(SaveDir()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, and the tests compare the names with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    void Load(const std::vector<std::uint8_t> &bytes) { testing::LoadBytes(Store(), bytes); }

    // What an accepted overwrite leaves behind, without the control.
    void Overwrite(std::int32_t pos, std::uint8_t value)
    {
        // Needs a loaded document that contains pos. The modified flag matters most to these
        // tests, since without it a second save to the same path makes no backup.
        Store().WriteByte(pos, value);
        Store().MarkByteChanged(pos);
        Store().SetModified(true);
    }

    // A write(2) stand-in that lets `budget` bytes through and then fails
    // like a full disk.
    static DocumentStore::WriteFunction FullDiskAfter(std::size_t budget)
    {
        // The budget belongs to the returned function and shrinks from call to call. With a budget
        // of 10, a write of 500 bytes puts 10 on disk and returns 10, a short write, and the next
        // call fails with ENOSPC. Each call of FullDiskAfter starts with a full budget again.
        return [budget](int fd, const void *data, std::size_t size) mutable -> ssize_t {
            if (budget == 0) {
                errno = ENOSPC;
                return -1;
            }
            const std::size_t n = std::min(size, budget);
            budget -= n;
            return ::write(fd, data, n);
        };
    }

    std::optional<DocumentStore> m_store;
    int m_stateCalls = 0;
};

TEST_F(DocumentSaveTest, BackupOnlyWhenSavingChangesToTheLastSavedPath)
{
    const fs::path target = SaveDir() / "image.bin";
    const fs::path backup = SaveDir() / "image.bak";
    const auto original = PatternBytes(300);
    WriteFileBytes(target, original);
    Load(original);

    // First save of this control: the name is not yet the target's.
    Overwrite(5, 0xAA);
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_FALSE(fs::exists(backup));
    auto firstSave = original;
    firstSave[5] = 0xAA;
    EXPECT_EQ(FileBytes(target), firstSave);
    EXPECT_EQ(Store().FileName(), target.string());
    EXPECT_FALSE(Store().Modified());
    // A successful save drops the marks of changed bytes along with the modified flag.
    EXPECT_EQ(Store().ModifiedBytesSize(), 0);

    // Changed and saved to the same path: the file on disk becomes the backup.
    Overwrite(6, 0xBB);
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_EQ(FileBytes(backup), firstSave);
    auto secondSave = firstSave;
    secondSave[6] = 0xBB;
    EXPECT_EQ(FileBytes(target), secondSave);

    // Unchanged: no backup is made.
    fs::remove(backup);
    // The previous save cleared the modified flag. Saving again still succeeds and rewrites the
    // same bytes, but the backup removed just above does not come back.
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(FileBytes(target), secondSave);

    // Backups switched off: none either.
    Store().SetCreateBackup(false);
    Overwrite(7, 0xCC);
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_FALSE(fs::exists(backup));

    EXPECT_EQ(m_stateCalls, 1 + 4); // the load, then every successful save
    EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"image.bin"})); // no partial files left
}

TEST_F(DocumentSaveTest, FailedWriteLeavesTargetAndDocumentAsTheyWere)
{
    const fs::path target = SaveDir() / "image.bin";
    // Old file and document differ in both seed and length, so a target that was partly
    // overwritten or truncated could not pass for the old one.
    const auto onDisk = PatternBytes(1000, 2);
    const auto document = PatternBytes(3 * DocumentStore::kCopyChunk, 3);
    WriteFileBytes(target, onDisk);
    Load(document);
    Overwrite(1, 0x11);
    const std::string nameBefore = Store().FileName();

    // Fails at the first byte and half-way through the copy.
    for (const std::size_t budget : {std::size_t{0}, DocumentStore::kCopyChunk + 17}) {
        // The larger budget gives out within the second of the document's three chunks, when a
        // good part of the copy is already written. The target must still hold its old bytes, so
        // the new ones cannot go straight into it.
        SCOPED_TRACE(budget);
        Store().SetSaveWriteFunction(FullDiskAfter(budget));
        EXPECT_FALSE(Store().SaveToFile(target));
        EXPECT_EQ(FileBytes(target), onDisk);
        EXPECT_TRUE(Store().Modified());
        EXPECT_TRUE(Store().IsByteChanged(1, false));
        EXPECT_EQ(Store().FileName(), nameBefore);
        EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"image.bin"}));
    }
    // The one call came from the load; a failed save reports no new state.
    EXPECT_EQ(m_stateCalls, 1);

    // The document is still whole and usable.
    Store().SetSaveWriteFunction({});
    auto expected = document;
    expected[1] = 0x11;
    EXPECT_EQ(DocumentBytes(Store()), expected);
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_EQ(FileBytes(target), expected);
}

TEST_F(DocumentSaveTest, FailedBackupStopsTheSave)
{
    const fs::path target = SaveDir() / "image.bin";
    const auto bytes = PatternBytes(500);
    WriteFileBytes(target, bytes);
    Load(bytes);
    Overwrite(0, 0x01);
    // This save makes the target the last saved path, so the next one owes a backup.
    ASSERT_TRUE(Store().SaveToFile(target));
    const auto saved = FileBytes(target);

    Overwrite(1, 0x02);
    // Ten bytes are far fewer than the 500 of the file to be backed up, so the disk is full before
    // a backup could be complete. Neither a partial backup nor a changed target may remain.
    Store().SetSaveWriteFunction(FullDiskAfter(10));
    EXPECT_FALSE(Store().SaveToFile(target));
    EXPECT_EQ(FileBytes(target), saved);
    EXPECT_FALSE(fs::exists(SaveDir() / "image.bak"));
    EXPECT_TRUE(Store().Modified());
    EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"image.bin"}));
}

TEST_F(DocumentSaveTest, SavedFileRemovedSinceIsWrittenAgainWithoutBackup)
{
    const fs::path target = SaveDir() / "image.bin";
    Load(PatternBytes(40));
    Overwrite(0, 0x01);
    ASSERT_TRUE(Store().SaveToFile(target));
    fs::remove(target);

    // Modified and saved to the same path, so a backup would be due, but there is no file left to
    // make it from. That must not stop the save.
    Overwrite(1, 0x02);
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_EQ(FileBytes(target), DocumentBytes(Store()));
    EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"image.bin"}));
}

TEST_F(DocumentSaveTest, UnwritableLocationFails)
{
    Load(PatternBytes(10));
    Overwrite(0, 0x42);
    // The parent folder does not exist and the store does not create it. The failed save also
    // leaves the document unnamed, hence the \"---\" below.
    EXPECT_FALSE(Store().SaveToFile((SaveDir() / "missing-folder" / "image.bin").string()));
    EXPECT_TRUE(Store().Modified());
    EXPECT_EQ(Store().FileName(), "---");
}

TEST_F(DocumentSaveTest, BackupWithTheTargetsOwnNameIsSkipped)
{
    const fs::path target = SaveDir() / "image.bin";
    // Swapping the extension of image.bin for .bin gives image.bin again, so the backup would land
    // on the target itself. The second save is the one that would make it.
    Store().SetBackupExtension(".bin");
    Load(PatternBytes(64));
    Overwrite(0, 1);
    ASSERT_TRUE(Store().SaveToFile(target));
    Overwrite(1, 2);
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_EQ(FileBytes(target), DocumentBytes(Store()));
    EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"image.bin"}));
}

TEST_F(DocumentSaveTest, DocumentWithoutStorageWritesNothing)
{
    const fs::path target = SaveDir() / "image.bin";
    WriteFileBytes(target, PatternBytes(40));
    // This leaves the store without data storage. Saving then fails instead of truncating the
    // existing target to nothing. PatternBytes gives the same bytes for the same arguments, so the
    // check can simply generate them again.
    Store().CreateEmptyFile("Untitled");
    EXPECT_FALSE(Store().SaveToFile(target));
    EXPECT_EQ(FileBytes(target), PatternBytes(40));
    EXPECT_EQ(Store().FileName(), "Untitled");
}

TEST_F(DocumentSaveTest, SavingKeepsTheTargetsPermissions)
{
    const fs::path target = SaveDir() / "image.bin";
    WriteFileBytes(target, PatternBytes(8));
    // Mode 0640 is neither the 0644 that a common umask gives a new file nor the 0600 of a private
    // one, so it can only survive if the save carries it over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Load(PatternBytes(16));
    // No edit was made: an unmodified document can be saved as well.
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileBytes(target), PatternBytes(16));
}

TEST_F(DocumentSaveTest, NewBackupKeepsTheOriginalsPermissions)
{
    const fs::path target = SaveDir() / "image.bin";
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    WriteFileBytes(target, PatternBytes(8));
    // A backup with wider permissions would let others read what the owner had kept to themselves.
    fs::permissions(target, ownerOnly);
    Load(PatternBytes(8));
    Overwrite(0, 1);
    ASSERT_TRUE(Store().SaveToFile(target));
    Overwrite(1, 2);
    // The second save to the path is the first to make a backup.
    ASSERT_TRUE(Store().SaveToFile(target));
    EXPECT_EQ(fs::status(SaveDir() / "image.bak").permissions(), ownerOnly);
    EXPECT_EQ(fs::status(target).permissions(), ownerOnly);
}

TEST_F(DocumentSaveTest, BackupFileNames)
{
    // The name is worked out from the text of the path alone; none of these files exist. Only the
    // last extension is replaced, so image.old.bin becomes image.old.bak, and a name without one
    // gets the backup extension added.
    struct Case {
        const char *target;
        const char *backup;
    };
    const Case cases[] = {
        {"image.bin", "image.bak"},
        {"/data/image.bin", "/data/image.bak"},
        {"/data/image.old.bin", "/data/image.old.bak"},
        {"/data/image", "/data/image.bak"},
        {"/data.d/image", "/data.d/image.bak"}, // a dot in a folder is no extension
        {"/data/.image", "/data/.image.bak"},   // nor is the dot of a hidden file
    };
    for (const auto &c : cases)
        EXPECT_EQ(Store().BackupFileName(c.target), c.backup) << c.target;
    // The extension is given with its dot.
    Store().SetBackupExtension(".orig");
    EXPECT_EQ(Store().BackupFileName("image.bin"), "image.orig");
}

} // namespace
} // namespace quorvane
