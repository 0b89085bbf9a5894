// The document's editing steps checked against a plain byte vector.

#include "hexeditor/document/document_store.h"

#include "document_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace quorvane {
namespace {

using testing::DocumentBytes;
using testing::LoadBytes;
using testing::PatternBytes;

class DocumentEditStepsTest : public testing::ScratchDirTest {};

TEST_F(DocumentEditStepsTest, MoveDataHandlesOverlapInBothDirections)
{
    constexpr auto kChunk = static_cast<std::int32_t>(DocumentStore::kCopyChunk);
    // Positions and length in bytes. The largest end, a little over three chunks, must stay inside
    // the four-chunk document made below.
    struct Case {
        std::int32_t from, to, count;
    };
    // Runs longer than one chunk, overlapping by less and more than a chunk,
    // and short ones.
    const Case cases[] = {
        {0, 7, 2 * kChunk + 5},         {7, 0, 2 * kChunk + 5},
        {100, kChunk + 3, 2 * kChunk},  {kChunk + 3, 100, 2 * kChunk},
        {10, 11, 1},                    {11, 10, 1},
        {0, 3 * kChunk, 5},             {50, 50, 1000},
    };
    // Made once and loaded afresh for each case, so that one move cannot affect the next.
    const auto bytes = PatternBytes(static_cast<std::size_t>(4 * kChunk));
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " x " << c.count);
        DocumentStore store;
        LoadBytes(store, bytes);
        auto model = bytes;
        // The run is copied aside first because source and destination may overlap: copying 0 to 7
        // front to back in place would overwrite bytes 7 onwards before they were read.
        std::vector<std::uint8_t> run(model.begin() + c.from, model.begin() + c.from + c.count);
        std::copy(run.begin(), run.end(), model.begin() + c.to);

        store.MoveData(c.from, c.to, c.count);
        // Compares the whole document, so a byte changed outside the destination fails as well.
        // Stopping at the first failure keeps one broken case from flooding the output.
        ASSERT_EQ(DocumentBytes(store), model);
    }
}

TEST_F(DocumentEditStepsTest, InsertAndAppendIntoAnEmptyDocumentCreateTheFile)
{
    const std::vector<std::uint8_t> data{1, 2, 3};
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "insert");
        DocumentStore store;
        int sizeChanges = 0;
        store.SetDataSizeChangedHook([&] { ++sizeChanges; });
        // The store already has a name for its temporary file, but the file itself appears with
        // the first bytes.
        EXPECT_FALSE(std::filesystem::exists(store.TempFileName()));
        if (append)
            store.InternalAppendBuffer(data.data(), 3);
        else
            store.InternalInsertBuffer(data.data(), 3, 0);
        EXPECT_TRUE(store.HasDataStorage());
        EXPECT_TRUE(std::filesystem::exists(store.TempFileName()));
        EXPECT_EQ(store.GetDataSize(), 3);
        EXPECT_EQ(DocumentBytes(store), data);
        // Insert and append each report the new size themselves, and do so once; a second call of
        // the hook would fail here.
        EXPECT_EQ(sizeChanges, 1);
    }
}

TEST_F(DocumentEditStepsTest, InsertionIntoAnEmptiedDocumentDropsOldMarks)
{
    DocumentStore store;
    LoadBytes(store, {});
    // The document is empty, so this mark lies past its end and belongs to no byte.
    store.MarkByteChanged(2);
    const std::uint8_t byte = 7;
    store.InternalInsertBuffer(&byte, 1, 0);
    EXPECT_EQ(store.ModifiedBytesSize(), 0);
}

TEST_F(DocumentEditStepsTest, RandomEditsMatchAByteVector)
{
    // The fixed seed makes a failure repeatable with the same standard library; the distribution's
    // mapping may differ between libraries.
    std::mt19937 random(12345);
    DocumentStore store;
    std::vector<std::uint8_t> model = PatternBytes(5000);
    LoadBytes(store, model);
    // Both ends are included. Callers pass size() - 1 for an existing byte and size() for an
    // insertion point, which may also be the end.
    const auto pick = [&](std::size_t upTo) { return std::uniform_int_distribution<std::size_t>(0, upTo)(random); };

    for (int step = 0; step < 400; ++step) {
        const auto kind = pick(3);
        // An empty document forces an insertion, because the other branches would compute size() -
        // 1 on an unsigned zero and wrap round.
        if (kind == 0 || model.empty()) {
            const auto data = PatternBytes(1 + pick(300), static_cast<unsigned>(step));
            const auto pos = pick(model.size());
            store.InvalidateCache(); // what the gate does before every such edit
            store.InternalInsertBuffer(data.data(), static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(pos));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(pos), data.begin(), data.end());
        } else if (kind == 1) {
            const auto data = PatternBytes(1 + pick(50), static_cast<unsigned>(step));
            store.InvalidateCache();
            store.InternalAppendBuffer(data.data(), static_cast<std::int32_t>(data.size()));
            model.insert(model.end(), data.begin(), data.end());
        } else if (kind == 2) {
            const auto start = pick(model.size() - 1);
            // The end is exclusive, at least one past start and at most 401 past it. With 5000
            // bytes and start 4990 the pick goes up to 9, so end lies between 4991 and 5000.
            const auto end = start + 1 + pick(std::min<std::size_t>(model.size() - start - 1, 400));
            store.InvalidateCache();
            store.InternalDeleteRange(static_cast<std::int32_t>(start), static_cast<std::int32_t>(end));
            // InternalDeleteRange leaves this report to its caller, unlike the insert and append
            // calls above.
            store.DataSizeChanged();
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(start), model.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            const auto pos = pick(model.size() - 1);
            const auto value = static_cast<std::uint8_t>(pick(255));
            store.WriteByte(static_cast<std::int32_t>(pos), value);
            // Overwriting keeps the size, so the window is not thrown away as in the other
            // branches. The one byte is patched instead, or a window still covering pos could
            // return the old value below.
            store.UpdateCacheByte(static_cast<std::int32_t>(pos), value);
            model[pos] = value;
        }
        ASSERT_EQ(store.GetDataSize(), static_cast<std::int32_t>(model.size())) << "step " << step;
        // Read through the window the way painting does.
        if (!model.empty()) {
            // Rounds down to the start of a 16-byte row: 4999 becomes 4992. The last row may be
            // short, hence the clamp to the data size before reading.
            const auto row = static_cast<std::int32_t>(pick(model.size() - 1) / 16 * 16);
            store.EnsureCache(row, 16);
            const auto end = std::min<std::int32_t>(row + 16, store.GetDataSize());
            for (std::int32_t p = row; p < end; ++p)
                ASSERT_EQ(store.CachedByte(p), model[static_cast<std::size_t>(p)]) << "step " << step;
        }
    }
    // The reads above sample one row a step; this compares the complete contents after all the
    // edits.
    EXPECT_EQ(DocumentBytes(store), model);
}

TEST_F(DocumentEditStepsTest, DeletingEverythingLeavesAnEmptyFile)
{
    DocumentStore store;
    LoadBytes(store, PatternBytes(10));
    store.InvalidateCache();
    store.InternalDeleteRange(0, 10);
    store.DataSizeChanged();
    EXPECT_EQ(store.GetDataSize(), 0);
    // Deleting the last byte keeps the storage: the file remains with length 0, unlike a new
    // store, which has no file yet.
    EXPECT_TRUE(store.HasDataStorage());
    EXPECT_EQ(std::filesystem::file_size(store.TempFileName()), 0u);
}

} // namespace
} // namespace quorvane
