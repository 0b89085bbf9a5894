// Recovery as the next start sees it. The invariant behind every case: after
// any sequence of edits, undo, redo, save and recovery, ended by a kill, a
// document that differs from its image is offered at the next start, and
// one that equals it is gone. The record beside a document is only a hint:
// stale or damaged, it never costs the edits.

#include "hexeditor/document/recovery.h"

#include "document_fixture.h"
#include "hexeditor/document/document_store.h"
#include "hexeditor/document/edit_gate.h"
#include "support/scoped_working_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <functional>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::FileBytes;
using testing::PatternBytes;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// What typing a byte does to the store, without the control.
void TypeByte(DocumentStore &store, std::int32_t pos, std::uint8_t value)
{
    if (!BeginEdit(store, ekByteChanged, 1, 1, false))
        return;
    store.RecordEdit(ekByteChanged, pos, 1, &value, 1, EditView{});
    store.WriteByte(pos, value);
    store.MarkByteChanged(pos);
    store.FinishEdit(EditView{});
}

// The bytes a sequence leaves in the document and on disk: e types a byte
// (each at the next offset, one above what stood there), u undoes, r redoes,
// s saves over the image.
struct Model {
    Bytes document;
    Bytes image;
    struct Step {
        std::size_t pos;
        std::uint8_t before, after;
    };
    std::vector<Step> steps;
    std::size_t position = 0;
    std::size_t typed = 0;

    void Run(const std::string &ops)
    {
        for (const char op : ops) {
            if (op == 'e') {
                const std::size_t pos = (typed++ * 7) % document.size();
                steps.resize(position);
                steps.push_back({pos, document[pos], static_cast<std::uint8_t>(document[pos] + 1)});
                document[pos] = steps.back().after;
                ++position;
            } else if (op == 'u' && position > 0) {
                --position;
                document[steps[position].pos] = steps[position].before;
            } else if (op == 'r' && position < steps.size()) {
                document[steps[position].pos] = steps[position].after;
                ++position;
            } else if (op == 's') {
                image = document;
            }
        }
    }
    // A recovered document starts a history of its own.
    void Restart()
    {
        steps.clear();
        position = 0;
    }
};

// The same sequence on a real store, in a child that then dies by SIGKILL.
void RunOnStore(DocumentStore &store, const std::string &image, const std::string &ops, std::size_t &typed)
{
    for (const char op : ops) {
        if (op == 'e') {
            const auto pos = static_cast<std::int32_t>((typed++ * 7) % static_cast<std::size_t>(store.GetDataSize()));
            TypeByte(store, pos, static_cast<std::uint8_t>(store.ReadByte(pos) + 1));
        } else if (op == 'u' && store.CanUndo()) {
            (void)store.Undo();
        } else if (op == 'r' && store.CanRedo()) {
            (void)store.Redo();
        } else if (op == 's' && !store.SaveToFile(image)) {
            _exit(3);
        }
    }
}

class RecoveryTest : public testing::ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        m_image = (Dir() / "phone.bin").string();
    }
    // Ends a child while everything in it lives, as a kill would.
    [[noreturn]] static void Die()
    {
        ::raise(SIGKILL);
        _exit(4);
    }
    // Runs `work`, which ends with Die(), in a child process; fails the
    // test when the child ended any other way.
    template <typename Work> void InDyingChild(Work work)
    {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Nothing may leave the child but the kill: an exception would
            // run the rest of the test program in it.
            try {
                work();
            } catch (const std::exception &error) {
                std::cerr << "child: " << error.what() << '\n';
                _exit(4);
            }
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    }
    static Bytes BytesOf(const Leftover &leftover)
    {
        Bytes bytes(static_cast<std::size_t>(leftover.document.Size()));
        leftover.document.ReadExact(bytes.data(), 0, bytes.size());
        return bytes;
    }
    // The documents in the folder, without their records.
    [[nodiscard]] std::vector<std::string> Documents() const
    {
        std::vector<std::string> names;
        for (const std::string &name : DirEntries())
            if (name.ends_with(".QHTF"))
                names.push_back(name);
        return names;
    }
    static void AgeFile(const std::string &path)
    {
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }

    std::string m_image;
};

TEST_F(RecoveryTest, AfterAnySequenceADocumentThatDiffersFromItsImageIsOffered)
{
    struct Case {
        const char *ops;       // in the window that opened the image
        const char *recovered; // in the window that recovered its document, when one did
    };
    const Case cases[] = {
        {"e", nullptr},     {"eu", nullptr},     {"es", nullptr},       {"esu", nullptr},
        {"esue", nullptr},  {"eeuu", nullptr},   {"eeuur", nullptr},    {"eseeuuu", nullptr},
        {"esuer", nullptr}, {"e", ""},           {"e", "euu"},          {"e", "s"},
        {"e", "su"},        {"e", "esu"},        {"ee", "uuu"},         {"esue", "eu"},
    };
    const Bytes original = PatternBytes(3000, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ops) + (c.recovered ? std::string(" | recovered: ") + c.recovered : ""));
        WriteFileBytes(m_image, original);
        Model model{original, original, {}, 0, 0};
        model.Run(c.ops);
        std::size_t typed = 0;
        InDyingChild([&] {
            DocumentStore store;
            const int fd = ::open(m_image.c_str(), O_RDONLY | O_CLOEXEC);
            store.LoadFromFile(fd, m_image);
            RunOnStore(store, m_image, c.ops, typed);
            Die();
        });
        if (c.recovered) {
            // Typing goes on at the offsets where the first window stopped.
            typed = model.typed;
            model.Restart();
            model.Run(c.recovered);
            InDyingChild([&] {
                std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Locate());
                if (leftovers.size() != 1)
                    _exit(5);
                DocumentStore store;
                store.Recover(leftovers[0]);
                RunOnStore(store, m_image, c.recovered, typed);
                Die();
            });
        }

        EXPECT_EQ(FileBytes(m_image), model.image);
        std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Locate());
        if (model.document == model.image) {
            EXPECT_TRUE(leftovers.empty());
            EXPECT_TRUE(Documents().empty()) << "a document equal to its image stays";
        } else {
            ASSERT_EQ(leftovers.size(), 1u);
            EXPECT_EQ(BytesOf(leftovers[0]), model.document);
            ASSERT_TRUE(leftovers[0].record);
            EXPECT_EQ(leftovers[0].record->imagePath, m_image);
        }
        for (const Leftover &leftover : leftovers)
            DocumentFolder::RemoveDocument(leftover.documentPath);
    }
}

TEST_F(RecoveryTest, ADamagedOrMissingRecordNeverCostsItsDocument)
{
    const std::string valid = RecordText({"/images/phone.bin", std::nullopt, true});
    struct Case {
        const char *name;
        // Damages the record beside the document at path.
        std::function<void(const std::string &record)> damage;
    };
    const auto write = [](const std::string &text) {
        return [text](const std::string &record) { std::ofstream(record, std::ios::binary | std::ios::trunc) << text; };
    };
    std::string crlf;
    for (const char c : valid)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Case cases[] = {
        {"missing", [](const std::string &record) { fs::remove(record); }},
        {"empty", write("")},
        {"cut short", write(valid.substr(0, valid.size() / 2))},
        {"no last newline", write(valid.substr(0, valid.size() - 1))},
        {"CRLF endings", write(crlf)},
        {"unknown version", write("quorvane-document 7" + valid.substr(valid.find('\n')))},
        {"overflowing size", write("quorvane-document 1\nimage=/a\nsize=99999999999999999999\ntime=0\nmodified=1\nend\n")},
        {"bad date", write("quorvane-document 1\nimage=/a\nsize=3000\ntime=yesterday\nmodified=1\nend\n")},
        {"bad identity", write("quorvane-document 2\nimage=/a\nidentity=1 2 3\nmodified=1\nend\n")},
        {"binary noise", write(std::string("\x00\xff\x13quorvane", 11))},
        {"a link", [](const std::string &record) {
             fs::remove(record);
             fs::create_symlink("/etc/hostname", record);
         }},
        {"a folder", [](const std::string &record) {
             fs::remove(record);
             fs::create_directory(record);
         }},
    };
    const Bytes original = PatternBytes(3000, 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_image, original);
        InDyingChild([&] {
            DocumentStore store;
            const int fd = ::open(m_image.c_str(), O_RDONLY | O_CLOEXEC);
            store.LoadFromFile(fd, m_image);
            std::size_t typed = 0;
            RunOnStore(store, m_image, "e", typed);
            Die();
        });
        const std::vector<std::string> documents = Documents();
        ASSERT_EQ(documents.size(), 1u);
        const std::string document = (DocumentsDir() / documents[0]).string();
        c.damage(DocumentFolder::RecordPathOf(document));
        // Old enough not to be taken for a window that is still starting.
        AgeFile(document);

        std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Locate());

        ASSERT_EQ(leftovers.size(), 1u);
        EXPECT_FALSE(leftovers[0].record.has_value());
        EXPECT_EQ(leftovers[0].image, ImageOnDisk::Unknown);
        Bytes edited = original;
        ++edited[0];
        EXPECT_EQ(BytesOf(leftovers[0]), edited);

        // Recovered, it is a modified document of no known file.
        DocumentStore store;
        store.Recover(leftovers[0]);
        EXPECT_TRUE(store.Modified());
        EXPECT_EQ(store.FileName(), "");
        EXPECT_EQ(testing::DocumentBytes(store), edited);
        EXPECT_FALSE(fs::exists(document));
        std::error_code ignored;
        fs::remove_all(DocumentFolder::RecordPathOf(document), ignored);
    }
}

TEST_F(RecoveryTest, OnlyAProofOfEqualContentRemovesADocument)
{
    const DocumentFolder folder = DocumentFolder::Locate();
    ASSERT_TRUE(folder.Usable());
    const Bytes onDisk = PatternBytes(500, 9);
    WriteFileBytes(m_image, onDisk);
    const auto identity = IdentityOfFile(m_image);
    Bytes edited = onDisk;
    edited[10] ^= 0xFF;

    // What the record's name leads to when the leftover is looked at.
    enum class Link {
        None,         // the file the record names
        ToDocument,   // a symbolic link to the document, planted at the image's name
        HardDocument, // another name of the document itself
    };
    struct Case {
        const char *name;
        Bytes document;
        std::optional<RecoveryRecord> record;
        bool offered;
        ImageOnDisk image;
        Link link = Link::None;
    };
    const std::string elsewhere = (Dir() / "other.bin").string();
    const std::string linked = (Dir() / "linked.bin").string();
    WriteFileBytes(elsewhere, edited);
    const Case cases[] = {
        {"equal, said to be modified", onDisk, RecoveryRecord{m_image, identity, true}, false, {}},
        {"equal, said to be unmodified", onDisk, RecoveryRecord{m_image, identity, false}, false, {}},
        {"different, said to be unmodified", edited, RecoveryRecord{m_image, identity, false}, true,
         ImageOnDisk::Unchanged},
        {"different, said to be modified", edited, RecoveryRecord{m_image, identity, true}, true,
         ImageOnDisk::Unchanged},
        {"a prefix of the image", Bytes(onDisk.begin(), onDisk.begin() + 100), RecoveryRecord{m_image, identity, false},
         true, ImageOnDisk::Unchanged},
        {"image gone", onDisk, RecoveryRecord{(Dir() / "gone.bin").string(), identity, false}, true,
         ImageOnDisk::Gone},
        {"equal to a file that moved on", edited, RecoveryRecord{elsewhere, identity, true}, false, {}},
        {"image changed since", edited, RecoveryRecord{m_image, FileIdentity{1, 2, 500, 3, 4, 5, 6}, true}, true,
         ImageOnDisk::Changed},
        {"old record, state unknown", edited, RecoveryRecord{m_image, std::nullopt, true}, true,
         ImageOnDisk::Unknown},
        {"empty and of no file", Bytes{}, RecoveryRecord{"", std::nullopt, false}, false, {}},
        {"empty and undescribed", Bytes{}, std::nullopt, false, {}},
        {"bytes of no file", edited, RecoveryRecord{"", std::nullopt, true}, true, ImageOnDisk::Unknown},
        {"emptied image", Bytes{}, RecoveryRecord{m_image, identity, true}, true, ImageOnDisk::Unchanged},
        // The document is equal to itself: no proof that its bytes are kept.
        {"image replaced by a link to its document", edited, RecoveryRecord{linked, identity, true}, true,
         ImageOnDisk::Changed, Link::ToDocument},
        {"image a hard link of its document", edited, RecoveryRecord{linked, identity, false}, true,
         ImageOnDisk::Changed, Link::HardDocument},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t tick = 1;
        std::string path;
        {
            FileStream document = folder.CreateDocument(tick, path);
            if (!c.document.empty())
                document.WriteAll(c.document.data(), 0, c.document.size());
            if (c.record) {
                ASSERT_EQ(DocumentFolder::WriteRecord(path, RecordText(*c.record)), 0);
            }
        }
        AgeFile(path);
        fs::remove(linked);
        if (c.link == Link::ToDocument)
            fs::create_symlink(path, linked);
        else if (c.link == Link::HardDocument)
            fs::create_hard_link(path, linked);

        std::vector<Leftover> leftovers = CollectLeftovers(folder);

        ASSERT_EQ(leftovers.size(), c.offered ? 1u : 0u);
        EXPECT_EQ(fs::exists(path), c.offered);
        if (c.offered) {
            EXPECT_EQ(BytesOf(leftovers[0]), c.document);
            EXPECT_EQ(leftovers[0].image, c.image);
            EXPECT_EQ(leftovers[0].record, c.record);
        } else {
            EXPECT_FALSE(fs::exists(DocumentFolder::RecordPathOf(path)));
        }
        for (const Leftover &leftover : leftovers)
            DocumentFolder::RemoveDocument(leftover.documentPath);
    }
    EXPECT_EQ(FileBytes(m_image), onDisk);
}

TEST_F(RecoveryTest, LiveYoungAndOrphanedFilesAreLeftAloneOrTidied)
{
    const DocumentFolder folder = DocumentFolder::Locate();
    ASSERT_TRUE(folder.Usable());
    WriteFileBytes(m_image, PatternBytes(3, 1));
    const RecoveryRecord edits{m_image, IdentityOfFile(m_image), true};
    const auto make = [&](std::uint32_t tick, bool described) {
        std::string path;
        FileStream document = folder.CreateDocument(tick, path);
        document.WriteAll("abc", 0, 3);
        if (described) {
            EXPECT_EQ(DocumentFolder::WriteRecord(path, RecordText(edits)), 0);
        }
        return std::pair{path, std::move(document)};
    };
    auto [live, liveDocument] = make(1, true);
    const std::string dead = make(2, true).first;
    // Just made, not yet described: it may be a window starting up.
    const std::string young = make(3, false).first;
    const std::string orphanRecord = DocumentFolder::RecordPathOf(folder.NameFor(5));
    std::ofstream(orphanRecord) << RecordText(edits);

    std::vector<Leftover> leftovers = CollectLeftovers(folder);

    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0].documentPath, dead);
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_FALSE(fs::exists(orphanRecord));
    // While one start holds a leftover, another does not offer it too.
    EXPECT_TRUE(CollectLeftovers(folder).empty());
    leftovers.clear();
    EXPECT_EQ(CollectLeftovers(folder).size(), 1u);
}

// A stop (a termination signal at start) ends the collection between the
// chunks of a comparison: nothing is offered, and every leftover not proven
// equal before it stays as it was for the next start.
TEST_F(RecoveryTest, AStopLeavesWhatWasNotYetProvenForTheNextStart)
{
    const DocumentFolder folder = DocumentFolder::Locate();
    ASSERT_TRUE(folder.Usable());
    // Several chunks of the comparison each.
    const Bytes onDisk = PatternBytes(3 << 20, 4);
    WriteFileBytes(m_image, onDisk);
    const RecoveryRecord record{m_image, IdentityOfFile(m_image), false};
    std::vector<std::string> documents; // oldest first
    const auto plant = [&] {
        documents.clear();
        for (std::uint32_t tick = 1; tick <= 3; ++tick) {
            std::string path;
            FileStream document = folder.CreateDocument(tick, path);
            document.WriteAll(onDisk.data(), 0, onDisk.size());
            ASSERT_EQ(DocumentFolder::WriteRecord(path, RecordText(record)), 0);
            const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600 + tick, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
            documents.push_back(path);
        }
    };
    int asked = 0;
    const struct {
        const char *name;
        StopRequest stop;
        std::vector<bool> left; // each document, oldest first
    } cases[] = {
        {"never stopped", {}, {false, false, false}},
        {"stopped before the first", [&] { return true; }, {true, true, true}},
        {"stopped within the first comparison", [&] { return ++asked > 2; }, {true, true, true}},
        {"stopped once the oldest is gone", [&] { return !fs::exists(documents[0]); }, {false, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        plant();
        asked = 0;
        const std::vector<Leftover> leftovers = CollectLeftovers(folder, c.stop);
        EXPECT_TRUE(leftovers.empty());
        for (std::size_t i = 0; i < documents.size(); ++i) {
            EXPECT_EQ(fs::exists(documents[i]), c.left[i]) << i;
            EXPECT_EQ(fs::exists(DocumentFolder::RecordPathOf(documents[i])), c.left[i]) << i;
            if (c.left[i]) {
                EXPECT_EQ(FileBytes(documents[i]), onDisk) << i;
            }
        }
        // What is left is whole: the next start proves it equal.
        EXPECT_TRUE(CollectLeftovers(folder).empty());
        EXPECT_TRUE(Documents().empty());
    }
}

// A name given relative to the working folder is recorded absolute, as the
// file was opened or saved, so a start from another folder names that file
// and not another one that has the same relative name there.
TEST_F(RecoveryTest, ARelativeNameIsRecordedAsTheFileItNamedThen)
{
    for (const char *folder : {"A/t", "B/t"}) {
        fs::create_directories(Dir() / folder);
        WriteFileBytes(Dir() / folder / "phone.bin", PatternBytes(64, folder[0]));
    }
    const std::string a = fs::canonical(Dir() / "A").string();
    InDyingChild([&] {
        const testing::ScopedWorkingFolder inA(a);
        DocumentStore store;
        const int fd = ::open("t/phone.bin", O_RDONLY | O_CLOEXEC);
        store.LoadFromFile(fd, "t/phone.bin");
        if (store.Record().imagePath != a + "/t/phone.bin")
            _exit(5);
        TypeByte(store, 1, 0x11);
        if (!store.SaveToFile("./saved.bin") || store.Record().imagePath != a + "/saved.bin")
            _exit(6);
        TypeByte(store, 2, 0x22);
        Die();
    });
    const testing::ScopedWorkingFolder inB(Dir() / "B");
    std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Locate());
    ASSERT_EQ(leftovers.size(), 1u);
    ASSERT_TRUE(leftovers[0].record);
    EXPECT_EQ(leftovers[0].record->imagePath, a + "/saved.bin");
    EXPECT_EQ(leftovers[0].image, ImageOnDisk::Unchanged);
}

TEST_F(RecoveryTest, ARecoveredDocumentStaysModifiedUntilSaved)
{
    const Bytes original = PatternBytes(200, 2);
    WriteFileBytes(m_image, original);
    InDyingChild([&] {
        DocumentStore store;
        const int fd = ::open(m_image.c_str(), O_RDONLY | O_CLOEXEC);
        store.LoadFromFile(fd, m_image);
        TypeByte(store, 5, static_cast<std::uint8_t>(~original[5]));
        Die();
    });
    std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Locate());
    ASSERT_EQ(leftovers.size(), 1u);
    DocumentStore store;
    store.Recover(leftovers[0]);
    EXPECT_TRUE(store.Modified());
    EXPECT_EQ(store.FileName(), m_image);
    // Undo of more than was typed since the recovery is no way back to the
    // file on disk.
    TypeByte(store, 6, 0x66);
    (void)store.Undo();
    EXPECT_FALSE(store.CanUndo());
    EXPECT_TRUE(store.Modified());
    (void)store.Redo();
    (void)store.Undo();
    EXPECT_TRUE(store.Modified());
    EXPECT_TRUE(store.Record().modified);
    // A save makes the disk hold it, and from there undo counts as before.
    ASSERT_TRUE(store.SaveToFile(m_image)) << store.SaveErrorText();
    EXPECT_FALSE(store.Modified());
    TypeByte(store, 7, 0x77);
    (void)store.Undo();
    EXPECT_FALSE(store.Modified());
}

TEST(RecoveryRecordText, RoundTripsAndReadsTheFirstVersion)
{
    const RecoveryRecord record{"/media/stick/odd name%\nwith newline.bin",
                                FileIdentity{2049, 1234567, 262144, 1765000000, 123456789, 1765000001, 5}, true};
    const std::string text = RecordText(record);
    EXPECT_EQ(ParseRecord(text), record);
    // One line per field whatever the name holds.
    EXPECT_NE(text.find("image=/media/stick/odd name%25%0Awith newline.bin\n"), std::string::npos) << text;
    const RecoveryRecord unknown{"", std::nullopt, false};
    EXPECT_EQ(ParseRecord(RecordText(unknown)), unknown);
    // Left by the previous version: the name and the flag are read.
    EXPECT_EQ(ParseRecord("quorvane-document 1\nimage=/a%25b\nsize=12\ntime=1700000000\nmodified=1\nend\n"),
              (RecoveryRecord{"/a%b", std::nullopt, true}));

    struct Case {
        const char *name;
        std::string text;
    };
    const Case damaged[] = {
        {"cut_short", text.substr(0, text.size() - 3)},
        {"empty", ""},
        {"other_header", "quorvane-document 9" + text.substr(text.find('\n'))},
        {"bad_number", "quorvane-document 1\nimage=/a\nsize=12x\ntime=0\nmodified=1\nend\n"},
        {"bad_flag", "quorvane-document 2\nimage=/a\nidentity=-\nmodified=yes\nend\n"},
        {"bad_escape", "quorvane-document 2\nimage=/a%G1\nidentity=-\nmodified=1\nend\n"},
        {"dangling_escape", "quorvane-document 2\nimage=/a%4\nidentity=-\nmodified=1\nend\n"},
        {"short_identity", "quorvane-document 2\nimage=/a\nidentity=1 2 3 4 5 6\nmodified=1\nend\n"},
        {"long_identity", "quorvane-document 2\nimage=/a\nidentity=1 2 3 4 5 6 7 8\nmodified=1\nend\n"},
        {"negative_size", "quorvane-document 2\nimage=/a\nidentity=1 2 -3 4 5 6 7\nmodified=1\nend\n"},
        {"extra_line", "quorvane-document 2\nimage=/a\nidentity=-\nmodified=1\nmore=1\nend\n"},
    };
    for (const Case &c : damaged) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseRecord(c.text).has_value());
    }
}

} // namespace
} // namespace quorvane
