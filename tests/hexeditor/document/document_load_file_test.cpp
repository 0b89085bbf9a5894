// Loading from an open file: the bytes arrive whole or not at all, progress
// is told while they do, a stop keeps the previous document, and a file that
// changes while it is read is refused.

#include "hexeditor/document/document_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace quorvane {
namespace {

using testing::DocumentBytes;
using testing::FileBytes;
using testing::LoadBytes;
using testing::PatternBytes;
using testing::ScratchDirTest;
using testing::WriteFileBytes;
namespace fs = std::filesystem;

// Tests read the source through m_fd, a descriptor the fixture owns: OpenSource stores it and
// TearDown closes it. A test that opens a second source must close the first descriptor itself,
// because OpenSource overwrites m_fd without looking at it.
class DocumentLoadFileTest : public ScratchDirTest {
protected:
    // The source lives in a folder of its own, so the scratch folder holds
    // only what the store made.
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // A sibling of the scratch folder, named after it with a suffix. As it lies outside that
        // folder, it is not removed along with it and TearDown has to do so.
        m_sourceDir = Dir().parent_path() / (Dir().filename().string() + "-source");
        fs::create_directory(m_sourceDir);
    }
    void TearDown() override
    {
        // Still -1 when the test opened nothing or the open failed.
        if (m_fd >= 0)
            ::close(m_fd);
        // With an error code, a removal that fails does not throw out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_sourceDir, ignored);
        ScratchDirTest::TearDown();
    }
    int OpenSource(const std::vector<std::uint8_t> &bytes)
    {
        m_source = m_sourceDir / "phone.bin";
        WriteFileBytes(m_source, bytes);
        m_fd = ::open(m_source.c_str(), O_RDONLY | O_CLOEXEC);
        return m_fd;
    }
    fs::path m_sourceDir;
    fs::path m_source;
    int m_fd = -1;
};

TEST_F(DocumentLoadFileTest, LoadsTheWholeFileIntoAPrivateCopy)
{
    DocumentStore store;
    int stateCalls = 0;
    store.SetOnStateChanged([&] { ++stateCalls; });
    // Three full copy chunks and 17 bytes more, so the length is not a multiple of the chunk and a
    // dropped tail would show.
    const auto bytes = PatternBytes(3 * DocumentStore::kCopyChunk + 17);
    ASSERT_TRUE(store.LoadFromFile(OpenSource(bytes)));
    EXPECT_EQ(DocumentBytes(store), bytes);
    EXPECT_EQ(stateCalls, 1);
    EXPECT_FALSE(store.Modified());
    EXPECT_FALSE(store.Busy());
    // The XOR flips all eight bits, so the byte surely differs from the source's. The source file
    // reading back unchanged then proves that edits go to the store's own copy.
    store.WriteByte(0, static_cast<std::uint8_t>(bytes[0] ^ 0xFF));
    EXPECT_EQ(FileBytes(m_source), bytes);
}

TEST_F(DocumentLoadFileTest, ProgressRunsFromZeroToTheTotal)
{
    DocumentStore store;
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    store.SetProgress([&](std::int64_t done, std::int64_t total) {
        calls.emplace_back(done, total);
        return true;
    });
    // Sparse: large enough for several steps, no room taken on disk.
    const std::int64_t size = std::int64_t{40} << 20;
    // The file is opened empty and then grown by its path. The descriptor refers to the same file,
    // so the load sees all 41,943,040 bytes.
    OpenSource({});
    fs::resize_file(m_source, static_cast<std::uintmax_t>(size));
    ASSERT_TRUE(store.LoadFromFile(m_fd));
    ASSERT_EQ(store.GetDataSize(), size);
    if (calls.empty())
        GTEST_SKIP() << "the folder's file system cloned the file at once";
    EXPECT_EQ(calls.front(), std::make_pair(std::int64_t{0}, size));
    EXPECT_EQ(calls.back(), std::make_pair(size, size));
    // At least four calls: the start, the end and two or more in between. Pairs compare by their
    // first member first, so the sorted check below means the done count never goes back.
    EXPECT_GT(calls.size(), 3u);
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));

    // The same hook also hears of saves, so the load's calls are dropped before the save is
    // watched.
    calls.clear();
    ASSERT_TRUE(store.SaveToFile((m_sourceDir / "saved.bin").string())) << store.SaveErrorText();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(size, size));
}

// What happens to the file while it is read, and what the store answers.
struct DuringLoad {
    const char *name;
    std::function<bool(const fs::path &source)> act; // the progress hook's answer
    // Picks the exception to expect: LoadCancelled when the hook answered false, SourceChanged
    // when the file was altered.
    bool cancelled;
};

const DuringLoad kDuringLoad[] = {
    {"Cancelled", [](const fs::path &) { return false; }, true},
    {"CutShort",
     [](const fs::path &p) {
         fs::resize_file(p, 1000);
         return true;
     },
     false},
    {"Grown",
     [](const fs::path &p) {
         std::ofstream(p, std::ios::binary | std::ios::app) << "more";
         return true;
     },
     false},
    {"RewrittenLater",
     [](const fs::path &p) {
         // Opening for both reading and writing does not truncate, so two bytes change and the
         // size stays the same. The time is then pushed three seconds on, so that it differs even
         // on a file system with coarse time stamps.
         std::fstream(p, std::ios::binary | std::ios::in | std::ios::out) << "XY";
         fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(3));
         return true;
     },
     false},
    // Only the change time tells: the writer put the modification time back.
    {"RewrittenWithTheTimeSetBack",
     [](const fs::path &p) {
         // The time must be read before the write. Putting it back afterwards itself updates the
         // file's change time, which a program cannot set to a value of its choice.
         const auto time = fs::last_write_time(p);
         std::fstream(p, std::ios::binary | std::ios::in | std::ios::out) << "XY";
         fs::last_write_time(p, time);
         return true;
     },
     false},
};

TEST_F(DocumentLoadFileTest, StoppedOrTornLoadKeepsThePreviousDocument)
{
    for (const DuringLoad &during : kDuringLoad) {
        SCOPED_TRACE(during.name);
        DocumentStore store;
        const auto previous = PatternBytes(300, 7);
        LoadBytes(store, previous);
        store.WriteByte(5, 0xAB);
        store.SetModified(true);
        // Taken after the first load, so it lists what the previous document keeps on disk. An
        // equal list at the end means the abandoned load left nothing behind and removed nothing.
        const auto before = DirEntries();

        bool acted = false;
        // The file is altered on the first call alone. Later calls answer true, so it is up to the
        // store to notice the change.
        store.SetProgress([&](std::int64_t, std::int64_t) {
            if (acted)
                return true;
            acted = true;
            return during.act(m_source);
        });
        // The descriptor left by the previous row is closed before OpenSource replaces it.
        if (m_fd >= 0)
            ::close(m_fd);
        OpenSource(PatternBytes(2 * DocumentStore::kCopyChunk, 3));
        if (during.cancelled)
            EXPECT_THROW(store.LoadFromFile(m_fd), LoadCancelled);
        else
            try {
                store.LoadFromFile(m_fd);
                // The skip returns from the whole test, so the remaining rows are not run either.
                if (!acted)
                    GTEST_SKIP() << "the folder's file system cloned the file at once";
                ADD_FAILURE() << "a file that changed while read was loaded";
            } catch (const SourceChanged &) {
            }
        // The edit made before the failed load has to survive too, not just the bytes first
        // loaded.
        auto expected = previous;
        expected[5] = 0xAB;
        EXPECT_EQ(DocumentBytes(store), expected);
        EXPECT_TRUE(store.Modified());
        EXPECT_FALSE(store.Busy());
        EXPECT_EQ(DirEntries(), before);
    }
}

TEST_F(DocumentLoadFileTest, NothingElseMayLoadOrSaveWhileALoadRuns)
{
    DocumentStore store;
    bool refused = false;
    // The hook runs inside LoadFromFile, so these calls reach the store in the middle of its own
    // load.
    store.SetProgress([&](std::int64_t, std::int64_t) {
        try {
            auto stream = testing::StreamOf({1, 2, 3});
            store.LoadFromStream(stream);
        } catch (const std::logic_error &) {
            refused = true;
        }
        EXPECT_THROW((void)store.SaveToFile((m_sourceDir / "x.bin").string()), std::logic_error);
        return true;
    });
    const auto bytes = PatternBytes(1000);
    ASSERT_TRUE(store.LoadFromFile(OpenSource(bytes)));
    if (!refused)
        GTEST_SKIP() << "the folder's file system cloned the file at once";
    // The refused calls must not have disturbed the load they interrupted, nor created the save
    // target.
    EXPECT_EQ(DocumentBytes(store), bytes);
    EXPECT_FALSE(fs::exists(m_sourceDir / "x.bin"));
}

} // namespace
} // namespace quorvane
