/*
 * Exercises the store's document from creation to removal: loading from streams, the private file
 * that holds the bytes, the read window over that file, the marks of changed bytes and the
 * notifications. A load fills the private file, EnsureCache moves the window to the rows wanted,
 * and CachedByte reads from there while ReadByte and WriteByte address the document by position.
 * Several tests look at the documents folder or change its files directly, to check what the store
 * leaves on disk and when it measures it again. Failed loads are driven by a stream that breaks
 * down part-way.
 */
#include "hexeditor/document/document_store.h"

#include "document_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <streambuf>
#include <cctype>

namespace quorvane {
namespace {

using testing::DocumentBytes;
using testing::LoadBytes;
using testing::PatternBytes;
using testing::StreamOf;

namespace fs = std::filesystem;

class DocumentStoreTest : public testing::ScratchDirTest {
protected:
    void Count(DocumentStore &store)
    {
        // Call this before the load or change to be counted. The hooks keep a pointer to the
        // fixture, which outlives the stores local to a test. Separate counters tell a direct
        // state call from one handed to the poster.
        store.SetOnStateChanged([this] { ++m_direct; });
        store.SetStatePoster([this] { ++m_posted; });
        store.SetDataSizeChangedHook([this] { ++m_sizeChanges; });
    }

    int m_direct = 0;
    int m_posted = 0;
    int m_sizeChanges = 0;
};

TEST_F(DocumentStoreTest, NewStoreIsEmptyAndHasNoFileYet)
{
    DocumentStore store;
    EXPECT_EQ(store.GetDataSize(), 0);
    EXPECT_EQ(store.FileName(), "---");
    EXPECT_FALSE(store.Modified());
    EXPECT_FALSE(store.HasDataStorage());
    EXPECT_TRUE(store.CreateBackup());
    EXPECT_EQ(store.BackupExtension(), ".bak");
    // A start of -1 means that the window holds nothing.
    EXPECT_EQ(store.CacheStart(), -1);
    // Creating a store puts no file in the folder; the name below is chosen before any file bears
    // it.
    EXPECT_TRUE(DirEntries().empty());

    const fs::path temp(store.TempFileName());
    EXPECT_EQ(temp.parent_path(), DocumentsDir());
    const std::string name = temp.filename().string();
    // Eight upper-case hexadecimal digits and the five characters of the extension. This is an
    // assertion because the steps below index up to the eighth character.
    ASSERT_EQ(name.size(), 13u) << name;
    EXPECT_TRUE(std::all_of(name.begin(), name.begin() + 8, [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
    })) << name;
    EXPECT_EQ(name.substr(8), ".QHTF");
}

TEST_F(DocumentStoreTest, LoadReadsWholeStreamFromItsStart)
{
    // One and a half chunks and 7 bytes, so the load needs more than one step and ends on a
    // partial one.
    const auto bytes = PatternBytes(3 * DocumentStore::kCopyChunk / 2 + 7);
    DocumentStore store;
    Count(store);
    // Marks and flag are set beforehand so that the load has something to clear.
    store.MarkByteChanged(3);
    store.SetModified(true);
    auto stream = StreamOf(bytes);
    stream.seekg(0, std::ios::end);
    char probe;
    stream.read(&probe, 1); // leaves the stream at its end with eof set

    // Reading on from where the stream stands would give nothing, so the store has to clear the
    // end-of-file state and rewind first.
    ASSERT_TRUE(store.LoadFromStream(stream));

    EXPECT_EQ(store.GetDataSize(), static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(DocumentBytes(store), bytes);
    EXPECT_EQ(store.ReadByte(0), bytes[0]);
    EXPECT_EQ(store.ReadByte(static_cast<std::int32_t>(bytes.size()) - 1), bytes.back());
    EXPECT_EQ(store.ModifiedBytesSize(), 0);
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(store.FileName(), "---"); // loading does not name the document
    // A load reports through the direct callback, once, and leaves the poster alone.
    EXPECT_EQ(m_direct, 1);
    EXPECT_EQ(m_posted, 0);
    EXPECT_EQ(m_sizeChanges, 1);
}

TEST_F(DocumentStoreTest, TempFileIsPrivateAndRemovedWithTheStore)
{
    std::string temp;
    {
        DocumentStore store;
        LoadBytes(store, PatternBytes(100));
        temp = store.TempFileName();
        struct stat st {};
        // Unlike stat, lstat does not follow a link, so the check below proves that the name
        // itself is a regular file.
        ASSERT_EQ(::lstat(temp.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // The mask strips the file type and keeps the permission bits, including set-user-ID and
        // sticky: read and write for the owner and nothing else.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_size, 100);
    }
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(DirEntries().empty());
}

TEST_F(DocumentStoreTest, EmptyStreamGivesEmptyDocumentWithOpenStorage)
{
    DocumentStore store;
    LoadBytes(store, {});
    EXPECT_EQ(store.GetDataSize(), 0);
    // An empty load still opens a file, unlike CreateEmptyFile, after which the store has no data
    // storage.
    EXPECT_TRUE(store.HasDataStorage());
    EXPECT_TRUE(fs::exists(store.TempFileName()));
}

// A stream whose source breaks down after a number of bytes.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::size_t goodBytes) : m_left(goodBytes) {}

protected:
    // Rewinding to the start is all the store asks.
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override { return pos == 0 ? pos : pos_type(-1); }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        // Serves a rewind given as an offset from the beginning in the same way as one given as a
        // position. Other directions fail.
        return dir == std::ios_base::beg ? seekpos(off, which) : pos_type(-1);
    }

    int_type underflow() override
    {
        // The stream's read catches this exception and sets its bad bit, which the test looks for
        // afterwards.
        if (m_left == 0)
            throw std::runtime_error("device gone");
        --m_left;
        m_byte = 'x';
        // The readable area is a single byte, so the stream must come back here for the next one
        // and m_left counts exactly. The byte is a member because the area still points at it
        // after the return.
        setg(&m_byte, &m_byte, &m_byte + 1);
        return traits_type::to_int_type(m_byte);
    }

private:
    std::size_t m_left;
    char m_byte = 0;
};

TEST_F(DocumentStoreTest, FailedLoadKeepsThePreviousDocument)
{
    DocumentStore store;
    Count(store);
    const auto before = PatternBytes(100);
    LoadBytes(store, before);
    store.WriteByte(3, 0x77);
    store.MarkByteChanged(3);
    store.SetModified(true);
    auto edited = before;
    edited[3] = 0x77;
    const std::string tempBefore = store.TempFileName();
    // More than one copy step gets through before the source fails.
    FailingBuffer buffer(DocumentStore::kCopyChunk + 5000);
    std::istream stream(&buffer);

    // By now the first chunk and 5,000 bytes more have been read, so a copy written over the
    // current document would already have damaged it.
    EXPECT_ANY_THROW(store.LoadFromStream(stream));
    EXPECT_TRUE(stream.bad());

    EXPECT_EQ(DocumentBytes(store), edited);
    EXPECT_TRUE(store.Modified());
    EXPECT_TRUE(store.IsByteChanged(3, false));
    EXPECT_EQ(m_direct, 1); // only the good load reported a new document
    EXPECT_EQ(m_sizeChanges, 1);
    EXPECT_EQ(store.TempFileName(), tempBefore);
    // The half-built copy is gone; only the document's own file and its
    // record are left.
    const std::string name = fs::path(tempBefore).filename().string();
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{name, name + ".record"}));

    // A good load afterwards replaces it and leaves one of each.
    LoadBytes(store, PatternBytes(30, 5));
    EXPECT_EQ(DocumentBytes(store), PatternBytes(30, 5));
    // One document file and one record: the files of the replaced document are gone.
    EXPECT_EQ(DirEntries().size(), 2u);
}

TEST_F(DocumentStoreTest, NameTakenBySomeoneElseIsLeftAloneAndAnotherUsed)
{
    // A planted file and a planted link at the name the store picked: neither
    // may be written through, truncated or removed.
    for (const bool asLink : {false, true}) {
        SCOPED_TRACE(asLink ? "link" : "file");
        // Kept outside the documents folder, so it does not show up in DirEntries().
        const fs::path victim = Dir() / "victim";
        testing::WriteFileBytes(victim, {1, 2, 3});
        std::string planted;
        {
            DocumentStore store;
            // Asking for the name settles it before the file exists, which leaves room to plant
            // something there ahead of the load.
            planted = store.TempFileName();
            if (asLink)
                fs::create_symlink(victim, planted);
            else
                testing::WriteFileBytes(planted, {9, 9});
            LoadBytes(store, PatternBytes(10));
            EXPECT_NE(store.TempFileName(), planted);
            EXPECT_EQ(DocumentBytes(store), PatternBytes(10));
        }
        EXPECT_EQ(testing::FileBytes(victim), (std::vector<std::uint8_t>{1, 2, 3}));
        // symlink_status looks at the link itself, so this holds for a planted link whatever its
        // target. The victim's bytes above show that nothing was written through it.
        EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
        if (!asLink) {
            EXPECT_EQ(testing::FileBytes(planted), (std::vector<std::uint8_t>{9, 9}));
        }
        fs::remove(planted);
        fs::remove(victim);
        // With the planted entry removed by hand, an empty folder means the store cleaned up what
        // it had made under its second name.
        EXPECT_TRUE(DirEntries().empty());
    }
}

TEST_F(DocumentStoreTest, CreateEmptyFileNamesAndEmptiesTheDocument)
{
    DocumentStore store;
    Count(store);
    LoadBytes(store, PatternBytes(50));
    store.MarkByteChanged(10);
    store.SetModified(true);

    store.CreateEmptyFile("Untitled");

    EXPECT_EQ(store.FileName(), "Untitled");
    EXPECT_EQ(store.GetDataSize(), 0);
    EXPECT_FALSE(store.HasDataStorage());
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(store.ModifiedBytesSize(), 0);
    // One call for the load and one for emptying the document; the size hook counts the same way.
    EXPECT_EQ(m_direct, 2);
    EXPECT_EQ(m_sizeChanges, 2);
    // The emptied file stays until the store goes.
    EXPECT_EQ(fs::file_size(store.TempFileName()), 0u);
}

TEST_F(DocumentStoreTest, ReadWindowBoundaries)
{
    constexpr std::int32_t kSize = 200000;
    const auto bytes = PatternBytes(kSize);
    DocumentStore store;
    LoadBytes(store, bytes);

    // The window spans 65,536 bytes, and a refill starts 32,768 before the wanted row, but not
    // below 0. Row 65,536 misses the window at 0 and moves it to 32,768. Row 32,752 lies just
    // below that, and 32,752 - 32,768 is negative, so the start becomes 0. The last row, 199,984,
    // gives 167,216, and the window then holds just the 32,784 bytes up to the end.
    struct Case {
        std::int32_t rowStart;
        std::int32_t expectedStart; // -1: the window is not refilled
    };
    // Each case follows the previous one on the same store.
    const Case cases[] = {
        {0, 0},          {16, -1},        {65520, -1},   // 65,520 + 16 = 65,536 still fits
        {65536, 32768},  {32768, -1},     {32752, 0},    // back below the window's start
        {kSize - 16, kSize - 16 - 32768}, {kSize - 32, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rowStart);
        const std::int32_t before = store.CacheStart();
        store.EnsureCache(c.rowStart, 16);
        // Comparing with the start noted before the call shows that a row already inside leaves
        // the window where it was.
        EXPECT_EQ(store.CacheStart(), c.expectedStart == -1 ? before : c.expectedStart);
        for (std::int32_t pos = c.rowStart; pos < c.rowStart + 16; ++pos)
            ASSERT_EQ(store.CachedByte(pos), bytes[static_cast<std::size_t>(pos)]) << pos;
    }
}

TEST_F(DocumentStoreTest, ByteUpdateKeepsWindowInStepOnlyInsideIt)
{
    const auto bytes = PatternBytes(100000);
    DocumentStore store;
    LoadBytes(store, bytes);
    store.EnsureCache(0, 16);

    // The complement differs from the old byte in every bit, so a stale value cannot pass.
    // Position 65,535 is the last one in a window that starts at 0.
    const std::uint8_t lastInWindow = static_cast<std::uint8_t>(~bytes[65535]);
    store.WriteByte(65535, lastInWindow);
    store.UpdateCacheByte(65535, lastInWindow);
    EXPECT_EQ(store.CachedByte(65535), lastInWindow);
    EXPECT_EQ(store.CacheStart(), 0);

    // A byte beyond the window reaches only the file, and shows once the
    // window moves there.
    const std::uint8_t beyond = static_cast<std::uint8_t>(~bytes[65536]);
    store.WriteByte(65536, beyond);
    store.UpdateCacheByte(65536, beyond);
    EXPECT_EQ(store.ReadByte(65536), beyond);
    // The window moves to 32,768 and so covers both edited positions. Its bytes come from the file
    // this time, which proves that the earlier edit at 65,535 had reached the file as well.
    store.EnsureCache(65536, 16);
    EXPECT_EQ(store.CachedByte(65536), beyond);
    EXPECT_EQ(store.CachedByte(65535), lastInWindow);
}

TEST_F(DocumentStoreTest, SizeIsMeasuredOnlyWhenTheWindowIsEmpty)
{
    DocumentStore store;
    LoadBytes(store, PatternBytes(1000));
    // Fills the window; while it is empty the size would be measured on each request.
    store.EnsureCache(0, 16);
    EXPECT_EQ(store.GetDataSize(), 1000);

    // Grow the file behind the store's back: the cached size holds while the
    // window is valid, and is measured again once it is emptied.
    {
        std::ofstream out(store.TempFileName(), std::ios::binary | std::ios::app);
        out.write("abc", 3);
    }
    EXPECT_EQ(store.GetDataSize(), 1000);
    store.InvalidateCache();
    EXPECT_EQ(store.GetDataSize(), 1003);
}

TEST_F(DocumentStoreTest, ChangeMarksGrowAndReadBeyondAsUnchanged)
{
    DocumentStore store;
    LoadBytes(store, PatternBytes(64));
    EXPECT_FALSE(store.IsByteChanged(5, false));
    EXPECT_FALSE(store.IsByteChanged(1000, false));

    store.MarkByteChanged(40);
    // The marks reach up to the highest marked position, so marking 40 gives a length of 41. The
    // positions in between count as unchanged.
    EXPECT_EQ(store.ModifiedBytesSize(), 41);
    EXPECT_TRUE(store.IsByteChanged(40, false));
    EXPECT_FALSE(store.IsByteChanged(39, false));
    EXPECT_FALSE(store.IsByteChanged(40, true)); // never shown in the insert state

    // Marking a lower position does not shorten the marks, so the length is still 41.
    store.MarkByteChanged(3);
    store.CutModifiedBytes(41); // not longer: unchanged
    EXPECT_EQ(store.ModifiedBytesSize(), 41);
    // Keeps positions 0 to 9: the mark at 3 survives and the one at 40 is lost.
    store.CutModifiedBytes(10);
    EXPECT_EQ(store.ModifiedBytesSize(), 10);
    EXPECT_TRUE(store.IsByteChanged(3, false));
    EXPECT_FALSE(store.IsByteChanged(40, false));
}

TEST_F(DocumentStoreTest, DataSizeChangedCutsMarksToTheDocument)
{
    DocumentStore store;
    LoadBytes(store, PatternBytes(20));
    store.MarkByteChanged(19);
    store.MarkByteChanged(30); // beyond the document
    // Fills the window first, so that the start of -1 below shows it was emptied by the call.
    store.EnsureCache(0, 16);
    // The marks are 31 long by now and are cut to the document's 20 bytes, which keeps the one on
    // its last byte, 19.
    store.DataSizeChanged();
    EXPECT_EQ(store.ModifiedBytesSize(), 20);
    EXPECT_TRUE(store.IsByteChanged(19, false));
    EXPECT_EQ(store.CacheStart(), -1);
}

TEST_F(DocumentStoreTest, NotifyStateChangedGoesThroughThePoster)
{
    DocumentStore store;
    store.NotifyStateChanged(); // no poster: nothing happens
    Count(store);
    store.NotifyStateChanged();
    store.NotifyStateChanged();
    // Two notifications give two posts; they are not merged, and the direct callback is not
    // called.
    EXPECT_EQ(m_posted, 2);
    EXPECT_EQ(m_direct, 0);
}

} // namespace
} // namespace quorvane
