// Opening a file without waiting for the copy: the document reads as the
// file from the start, is named in the private folder only once whole, and
// a file that changes on disk meanwhile is never mixed in: what was shown
// stays, the rest cannot be had, and edits and saves are refused.

#include "hexeditor/document/document_fixture.h"
#include "hexeditor/document/edit_gate.h"
#include "hexeditor/document/recovery.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace quorvane {
namespace {

using testing::DocumentBytes;
using testing::FileBytes;
using testing::PatternBytes;
using testing::ScratchDirTest;
using testing::WriteFileBytes;
namespace fs = std::filesystem;

// Past what is copied whole at open, in several chunks, the last one short.
const std::size_t kSize = static_cast<std::size_t>(DocumentFill::kChunk * (DocumentFill::kChunksPerStep + 3) + 5);

class DocumentFillTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        m_sourceDir = Dir().parent_path() / (Dir().filename().string() + "-source");
        fs::create_directory(m_sourceDir);
        m_source = m_sourceDir / "phone.bin";
        m_bytes = PatternBytes(kSize);
        WriteFileBytes(m_source, m_bytes);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_sourceDir, ignored);
        ScratchDirTest::TearDown();
    }
    // Opens the source in `store` as the window does; the descriptor is
    // closed at once, as the window's is.
    void Open(DocumentStore &store)
    {
        const int fd = ::open(m_source.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        store.OpenFromFile(fd, m_source.string());
        ::close(fd);
    }
    static void FillToTheEnd(DocumentStore &store)
    {
        for (int steps = 0; steps < 1000 && store.FillStep(); ++steps) {
        }
    }
    [[nodiscard]] std::int32_t Last() const { return static_cast<std::int32_t>(kSize) - 1; }

    fs::path m_sourceDir;
    fs::path m_source;
    std::vector<std::uint8_t> m_bytes;
};

TEST_F(DocumentFillTest, ReadsAsTheFileAtOnceAndIsNamedOnlyOnceWhole)
{
    DocumentStore store;
    Open(store);
    ASSERT_TRUE(store.Filling());
    EXPECT_EQ(store.GetDataSize(), static_cast<std::int32_t>(kSize));
    EXPECT_FALSE(store.Modified());
    EXPECT_TRUE(DirEntries().empty()) << "nothing a kill could leave";
    // Far ahead of the copy, across a chunk's end, and through the window.
    EXPECT_EQ(store.ReadByte(Last()), m_bytes.back());
    const auto boundary = static_cast<std::int32_t>(DocumentFill::kChunk * 5);
    std::vector<std::uint8_t> across(100);
    store.ReadBuffer(across.data(), boundary - 50, 100);
    EXPECT_TRUE(std::equal(across.begin(), across.end(), m_bytes.begin() + boundary - 50));
    store.EnsureCache(boundary, 16);
    EXPECT_EQ(store.CachedByte(boundary + 3), m_bytes[static_cast<std::size_t>(boundary) + 3]);
    EXPECT_TRUE(store.Filling());
    EXPECT_TRUE(DirEntries().empty());

    FillToTheEnd(store);
    EXPECT_FALSE(store.Filling());
    EXPECT_FALSE(store.FillFailed());
    EXPECT_EQ(DocumentBytes(store), m_bytes);
    EXPECT_EQ(DirEntries().size(), 2u) << "the document and its record";
    EXPECT_EQ(store.Record().imagePath, m_source.string());
    EXPECT_FALSE(store.Record().modified);
}

TEST_F(DocumentFillTest, ASmallFileIsCopiedWholeAtOnce)
{
    m_bytes = PatternBytes(5000);
    WriteFileBytes(m_source, m_bytes);
    DocumentStore store;
    Open(store);
    EXPECT_FALSE(store.Filling());
    EXPECT_EQ(DocumentBytes(store), m_bytes);
    EXPECT_EQ(DirEntries().size(), 2u);
}

TEST_F(DocumentFillTest, AnEditFarAheadOfTheCopyLandsWhereTypedInAWholeNamedDocument)
{
    DocumentStore store;
    Open(store);
    ASSERT_TRUE(store.Filling());
    const std::int32_t at = Last() - 100;
    ASSERT_TRUE(BeginEdit(store, ekByteChanged, 1, 1, false));
    store.WriteByte(at, 0xEE);
    store.MarkByteChanged(at);
    // The edit waited for the rest of the copy, so a kill now leaves the
    // edited document to be offered back.
    EXPECT_FALSE(store.Filling());
    EXPECT_EQ(DirEntries().size(), 2u);
    EXPECT_TRUE(store.Record().modified);
    auto expected = m_bytes;
    expected[static_cast<std::size_t>(at)] = 0xEE;
    EXPECT_EQ(DocumentBytes(store), expected);
    const fs::path saved = m_sourceDir / "saved.bin";
    ASSERT_TRUE(store.SaveToFile(saved.string())) << store.SaveErrorText();
    EXPECT_EQ(FileBytes(saved), expected);
}

TEST_F(DocumentFillTest, ASaveBeforeTheCopyEndsWritesTheWholeFile)
{
    DocumentStore store;
    Open(store);
    ASSERT_TRUE(store.Filling());
    const fs::path saved = m_sourceDir / "saved.bin";
    ASSERT_TRUE(store.SaveToFile(saved.string())) << store.SaveErrorText();
    EXPECT_EQ(FileBytes(saved), m_bytes);
    EXPECT_FALSE(store.Filling());
}

TEST_F(DocumentFillTest, AFileChangedOnDiskDuringTheCopyIsNeverMixedIn)
{
    const auto other = PatternBytes(kSize, 2);
    struct Case {
        const char *name;
        std::function<void(const fs::path &)> change;
        bool fails; // false: the copy goes on from the version it began with
    };
    const Case cases[] = {
        {"truncated to half",
         [&](const fs::path &path) { fs::resize_file(path, kSize / 2); }, true},
        {"rewritten with the same size and its time put back",
         [&](const fs::path &path) {
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             WriteFileBytes(path, other);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         true},
        {"one byte written in place",
         [&](const fs::path &path) {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(static_cast<std::streamoff>(kSize / 2));
             file.put('\x5A');
         },
         true},
        {"grown",
         [&](const fs::path &path) { std::ofstream(path, std::ios::binary | std::ios::app) << "more"; }, true},
        // The open file still holds the old bytes, but its change time moved
        // when its name went: refused as any change of its state is.
        {"replaced by a new file renamed over it",
         [&](const fs::path &path) {
             const fs::path fresh = path.string() + ".new";
             WriteFileBytes(fresh, other);
             fs::rename(fresh, path);
         },
         true},
        // Only a change of the file counts: being read is not one, and the
        // copy goes on.
        {"read by another program",
         [&](const fs::path &path) { fs::copy_file(path, path.string() + ".copy"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_source, m_bytes);
        {
            DocumentStore store;
            int told = 0;
            store.SetOnFillFailed([&] { ++told; });
            Open(store);
            ASSERT_TRUE(store.Filling());
            // What the view showed: the first screen and the last row.
            store.EnsureCache(0, 16);
            const std::uint8_t shownFirst = store.CachedByte(0);
            const std::uint8_t shownLast = store.ReadByte(Last());
            c.change(m_source);
            FillToTheEnd(store);
            if (!c.fails) {
                EXPECT_FALSE(store.FillFailed());
                EXPECT_EQ(DocumentBytes(store), m_bytes) << "the version it began with, whole";
                continue;
            }
            ASSERT_TRUE(store.FillFailed());
            EXPECT_EQ(told, 1);
            // What was shown stays what the document holds.
            EXPECT_EQ(store.ReadByte(0), shownFirst);
            EXPECT_EQ(store.ReadByte(Last()), shownLast);
            EXPECT_EQ(shownLast, m_bytes.back());
            // The rest cannot be had: no byte of another version shows.
            const auto middle = static_cast<std::int32_t>(kSize / 2);
            EXPECT_THROW((void)store.ReadByte(middle), SourceChanged);
            store.EnsureCache(middle, 16);
            EXPECT_EQ(store.CachedByte(middle), 0);
            // Nothing may be built on it: no edit, no save, nothing named.
            EXPECT_FALSE(BeginEdit(store, ekByteChanged, 1, 1, false));
            EXPECT_FALSE(store.Modified());
            const fs::path saved = m_sourceDir / "saved.bin";
            EXPECT_FALSE(store.SaveToFile(saved.string()));
            EXPECT_FALSE(store.SaveErrorText().empty());
            EXPECT_FALSE(fs::exists(saved));
            EXPECT_TRUE(DirEntries().empty());
            EXPECT_EQ(told, 1) << "told once";
        }
        EXPECT_TRUE(DirEntries().empty());
    }
}

// A write under way when the copy begins has already moved the file's
// times, and its bytes land while the copy reads: no size or time tells it.
// Only a read lease does, held from before the copy until its end.
TEST_F(DocumentFillTest, AFileSomeProgramWritesIsRefusedAtOnceOrFailsTheCopy)
{
    for (const std::size_t size : {std::size_t{5000}, kSize}) {
        SCOPED_TRACE(size);
        m_bytes = PatternBytes(size);
        WriteFileBytes(m_source, m_bytes);
        DocumentStore store;
        const std::vector<std::uint8_t> previous{1, 2, 3};
        testing::LoadBytes(store, previous);
        const int writer = ::open(m_source.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        EXPECT_THROW(Open(store), SourceBeingWritten) << "held open for writing, though nothing is written yet";
        ::close(writer);
        EXPECT_EQ(DocumentBytes(store), previous);
    }

    DocumentStore store;
    Open(store);
    ASSERT_TRUE(store.Filling());
    // Opened for writing by another program while the copy runs, not a byte
    // written yet: what it writes next would show in no size or time.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(m_source.c_str(), O_WRONLY | O_CLOEXEC);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FillToTheEnd(store);
    EXPECT_TRUE(store.FillFailed());
    EXPECT_FALSE(BeginEdit(store, ekByteChanged, 1, 1, false));
    EXPECT_TRUE(DirEntries().empty()) << "nothing named that a kill could leave";
}

// Runs `victim` in a child, which ends it by SIGKILL while its store lives.
void KilledAfter(const std::function<void()> &victim)
{
    const pid_t child = ::fork();
    if (child == 0) {
        victim();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(DocumentFillTest, AKillDuringTheCopyLeavesNothingToOfferAndOneAfterAnEditLeavesTheEdit)
{
    KilledAfter([&] {
        DocumentStore store;
        Open(store);
        (void)store.ReadByte(Last());
        (void)store.FillStep();
        ::raise(SIGKILL);
    });
    EXPECT_TRUE(CollectLeftovers(DocumentFolder::Locate()).empty());
    EXPECT_TRUE(DirEntries().empty());

    // The same kill after an edit during the copy: the edit is offered back.
    const std::int32_t at = Last() - 7;
    KilledAfter([&] {
        DocumentStore store;
        Open(store);
        if (BeginEdit(store, ekByteChanged, 1, 1, false))
            store.WriteByte(at, 0xEE);
        ::raise(SIGKILL);
    });
    std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Locate());
    ASSERT_EQ(leftovers.size(), 1u);
    ASSERT_TRUE(leftovers.front().record);
    EXPECT_EQ(leftovers.front().record->imagePath, m_source.string());
    auto expected = m_bytes;
    expected[static_cast<std::size_t>(at)] = 0xEE;
    EXPECT_EQ(FileBytes(leftovers.front().documentPath), expected);
}

} // namespace
} // namespace quorvane
