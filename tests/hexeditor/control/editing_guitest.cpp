/*
 * Drives the editor's editing calls (change, delete, insert, append, replace) on small documents
 * and checks what each leaves behind: the bytes, the cursor cell with its pane, the selection, the
 * marks of changed bytes and the row count. The documents are loaded so that each byte equals its
 * own offset, which makes a shifted or lost byte easy to spot. The later tests repeat the edits
 * with size changes forbidden, where replacing must fit the selection and calls that would resize
 * do nothing.
 */
#include <filesystem>
#include <numeric>

#include "interaction_fixture.h"
#include "support/paint_counter.h"

namespace quorvane {
namespace {

using test::CellOf;
using test::Pane;
using ByteList = std::vector<std::uint8_t>;

// Helpers for setting up a state before the edit under test. Offsets are turned into rows with 16
// bytes per line, the editor's default.
class EditingTest : public test::InteractionFixture {
protected:
    static ByteList Counting(int size)
    {
        ByteList bytes(static_cast<std::size_t>(size));
        // The count is kept in a byte and would wrap after 255; the sizes used here stay at 40 or
        // below.
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
        return bytes;
    }
    void Put(GridCell cell) { editor.FocusCell(cell.col, cell.row, true); }
    // Both ends are inclusive, so 8 to 12 covers five bytes. The start may be larger than the end,
    // and the cursor then sits on the higher offset.
    void Select(int start, int end)
    {
        editor.SetSelStart(start);
        editor.SetSelEnd(end);
    }
    // Flipping every bit guarantees a new value, because ChangeByte ignores a write of the same
    // value and would leave no mark. The document's content changes too, so expected bytes must be
    // copied after this call.
    void Mark(std::initializer_list<int> offsets)
    {
        for (int offset : offsets)
            editor.ChangeByte(editor.Document().ReadByte(offset),
                              static_cast<std::uint8_t>(editor.Document().ReadByte(offset) ^ 0xFF), offset, offset / 16);
    }
};

TEST_F(EditingTest, ChangeByteWithTheSameValueDoesNothingAtAll)
{
    LoadCounting(40);
    const int before = StateChanges();
    editor.ChangeByte(7, 7, 7, 0);
    EXPECT_EQ(StateChanges(), before);
    EXPECT_FALSE(editor.Modified());
    EXPECT_FALSE(editor.IsByteChanged(7));
}

TEST_F(EditingTest, ChangeByteMarksTheByteAndRepaintsOnlyItsThreeCells)
{
    LoadCounting(40);
    test::PaintCounter paints(Surface());
    // The painted region is compared exactly below, so painting left over from loading has to be
    // finished before the edit.
    paints.Settle();
    const int cacheStart = editor.Document().CacheStart();
    editor.ChangeByte(21, 0xAB, 21, 1);
    EXPECT_EQ(Bytes()[21], 0xAB);
    EXPECT_TRUE(editor.IsByteChanged(21));
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.Document().CacheStart(), cacheStart); // the window stays
    EXPECT_EQ(editor.Document().CachedByte(21), 0xAB);
    ASSERT_GE(paints.Flush(), 1);
    // Byte 21 is index 5 of row 1. Its two hex digits are in columns 2 + 2 * 5 = 12 and 13, and
    // its character is in column 35 + 5 = 40, after the 32 hex columns and one gap.
    const QRegion expected = QRegion(editor.CellRect(12, 1)) + editor.CellRect(13, 1) + editor.CellRect(40, 1);
    EXPECT_EQ(paints.region, expected);
}

TEST_F(EditingTest, ChangeByteOnAnEmptyDocumentIsRefused)
{
    const int before = StateChanges();
    editor.ChangeByte(0, 1, 0, 0);
    EXPECT_EQ(editor.GetDataSize(), 0);
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(StateChanges(), before + 1); // the gate posts, accepted or not
}

TEST_F(EditingTest, RemovingTheLastByteMovesTheCursorToTheNewLastByte)
{
    LoadCounting(17);
    Put(CellOf(16, Pane::Char));
    // With no selection, DeleteSelection removes the byte under the cursor. Byte 16 was alone on
    // row 1, so the cursor moves up to offset 15 and one row remains.
    editor.DeleteSelection();
    EXPECT_EQ(Bytes(), Counting(16));
    EXPECT_EQ(Cursor(), CellOf(15, Pane::Char));
    EXPECT_EQ(editor.GridRows(), 1);
}

TEST_F(EditingTest, RemovingEveryByteLeavesTheFirstHexCell)
{
    LoadCounting(40);
    Put(CellOf(5, Pane::Char));
    // A backward selection over the whole document. The cursor started in the character pane, yet
    // an empty document puts it back on the first hex cell.
    Select(39, 0);
    editor.DeleteSelection();
    EXPECT_EQ(editor.GetDataSize(), 0);
    EXPECT_EQ(Cursor(), (GridCell{2, 0}));
    EXPECT_EQ(editor.SelLength(), 0);
    // Nothing more to remove.
    editor.DeleteSelection();
    editor.DeleteByteAtCursor(false);
    editor.DeleteByteAtCursor(true);
    EXPECT_EQ(editor.GetDataSize(), 0);
}

TEST_F(EditingTest, RemovingKeepsTheMarksBeforeTheEditPointOnly)
{
    LoadCounting(40);
    Mark({2, 10, 20});
    Select(8, 12);
    editor.DeleteSelection();
    EXPECT_TRUE(editor.IsByteChanged(2));
    // The mark of byte 20 would have moved to 15 had marks been shifted with the data. They are
    // dropped from the edit point on instead, so the loop covers everything from 8.
    for (int offset = 8; offset < editor.GetDataSize(); ++offset)
        EXPECT_FALSE(editor.IsByteChanged(offset)) << offset;
    EXPECT_EQ(Cursor(), CellOf(8, Pane::Hex));
    EXPECT_EQ(editor.GetDataSize(), 35);
}

TEST_F(EditingTest, InsertingIntoAnEmptyDocumentCreatesTheTemporaryFile)
{
    ASSERT_FALSE(editor.Document().HasDataStorage());
    const std::uint8_t bytes[] = {1, 2, 3};
    editor.InsertBuffer(bytes, 3, 0);
    EXPECT_TRUE(editor.Document().HasDataStorage());
    EXPECT_TRUE(std::filesystem::exists(editor.Document().TempFileName()));
    EXPECT_EQ(Bytes(), (ByteList{1, 2, 3}));
    // The last field is the offset of the last selected byte, so three new bytes end at 2.
    EXPECT_EQ(editor.Selection(), (SelectionFields{0, 0, 2}));
    EXPECT_EQ(editor.GridRows(), 1);
    EXPECT_TRUE(editor.Modified());
}

TEST_F(EditingTest, AppendingToAnEmptyDocumentSelectsTheBytes)
{
    const std::uint8_t bytes[] = {9, 8};
    editor.AppendBuffer(bytes, 2);
    EXPECT_EQ(Bytes(), (ByteList{9, 8}));
    EXPECT_EQ(editor.Selection(), (SelectionFields{0, 0, 1}));
    EXPECT_EQ(Cursor(), (GridCell{2, 0}));
}

TEST_F(EditingTest, AppendingPutsTheCursorOnTheFirstNewByteInItsPane)
{
    LoadCounting(16);
    Put(CellOf(3, Pane::Char));
    const std::uint8_t bytes[] = {0xA0, 0xA1, 0xA2};
    editor.AppendBuffer(bytes, 3);
    // The 16 old bytes fill row 0 exactly, so the first new byte opens row 1 while the cursor
    // keeps its pane.
    EXPECT_EQ(Cursor(), CellOf(16, Pane::Char));
    EXPECT_EQ(editor.Selection(), (SelectionFields{16, 16, 18}));
    EXPECT_EQ(editor.GridRows(), 2);
}

TEST_F(EditingTest, InsertingAtTheCursorSelectsExactlyTheNewBytes)
{
    LoadCounting(40);
    Mark({3, 30});
    ByteList expected = Bytes();
    Put(CellOf(20, Pane::HexSecond));
    const std::uint8_t bytes[] = {0xE0, 0xE1, 0xE2};
    editor.InsertBuffer(bytes, 3, 20);
    EXPECT_EQ(editor.Selection(), (SelectionFields{20, 20, 22}));
    EXPECT_EQ(Cursor(), CellOf(20, Pane::HexSecond));
    // Marks at or after the insertion point are gone, here the one on byte 30, while the mark on
    // byte 3 stays.
    EXPECT_LE(editor.Document().ModifiedBytesSize(), 20);
    EXPECT_TRUE(editor.IsByteChanged(3));
    expected.insert(expected.begin() + 20, {0xE0, 0xE1, 0xE2});
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(EditingTest, InsertingElsewhereLeavesTheSelectionFields)
{
    LoadCounting(40);
    Select(5, 8);
    const SelectionFields before = editor.Selection();
    const std::uint8_t bytes[] = {0xE0};
    // Offset 30 is neither the cursor nor inside the selection 5 to 8, so the fields stay as they
    // were although the document grows.
    editor.InsertBuffer(bytes, 1, 30);
    EXPECT_EQ(editor.Selection(), before);
    EXPECT_EQ(editor.GetDataSize(), 41);
}

TEST_F(EditingTest, ReplacingFromTheFirstByteSelectsTheNewBytes)
{
    LoadCounting(40);
    Mark({2, 12});
    ByteList expected = Bytes();
    Select(10, 13);
    const std::uint8_t bytes[] = {0xB0, 0xB1};
    editor.ReplaceSelection(bytes, 2);
    // Erases offsets 10 to 13, the end iterator being exclusive, to match the inclusive selection.
    expected.erase(expected.begin() + 10, expected.begin() + 14);
    expected.insert(expected.begin() + 10, {0xB0, 0xB1});
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(editor.Selection(), (SelectionFields{10, 10, 11}));
    EXPECT_EQ(editor.GetCursorPos(), 10);
    EXPECT_LE(editor.Document().ModifiedBytesSize(), 10);
    EXPECT_TRUE(editor.IsByteChanged(2));
}

TEST_F(EditingTest, ReplacingWithTheCursorOnTheLastByteSelectsNothing)
{
    LoadCounting(40);
    // The same kind of replacement as in the test before, but selected backward: four bytes go and
    // one comes, 40 - 4 + 1 = 37, and the cursor lands on the new byte with nothing selected.
    Select(13, 10); // the cursor is on byte 13
    const std::uint8_t bytes[] = {0xB0};
    editor.ReplaceSelection(bytes, 1);
    EXPECT_EQ(editor.GetDataSize(), 37);
    EXPECT_EQ(Bytes()[10], 0xB0);
    EXPECT_EQ(editor.GetCursorPos(), 10);
    EXPECT_EQ(editor.SelLength(), 0);
}

TEST_F(EditingTest, ReplacingWithoutASelectionInsertsAtTheCursor)
{
    LoadCounting(8);
    Put(CellOf(3, Pane::Hex));
    const std::uint8_t bytes[] = {0xC0};
    editor.ReplaceSelection(bytes, 1);
    // The old byte 3 moves up by one instead of being overwritten.
    EXPECT_EQ(Bytes(), (ByteList{0, 1, 2, 0xC0, 3, 4, 5, 6, 7}));
    EXPECT_EQ(editor.Selection(), (SelectionFields{3, 3, 3}));
}

struct FittedCase {
    const char *name;
    int count;
    ByteList after;
    SelectionFields selection;
};

class ReplaceUnderNoSizeChange : public EditingTest, public ::testing::WithParamInterface<FittedCase> {};

// The selection covers four bytes. Six new bytes are cut to the first four; two overwrite offsets
// 2 and 3, leave 4 and 5 alone and shrink the selection to 2 to 3. The size stays 8 in each case.
TEST_P(ReplaceUnderNoSizeChange, FitsTheDataToTheSelection)
{
    const FittedCase &c = GetParam();
    LoadCounting(8);
    editor.SetNoSizeChange(true);
    Select(2, 5);
    const std::uint8_t bytes[] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5};
    editor.ReplaceSelection(bytes, c.count);
    EXPECT_EQ(Bytes(), c.after);
    EXPECT_EQ(editor.Selection(), c.selection);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceUnderNoSizeChange,
                         ::testing::Values(FittedCase{"longer", 6, ByteList{0, 1, 0xD0, 0xD1, 0xD2, 0xD3, 6, 7},
                                                      SelectionFields{2, 2, 5}},
                                           FittedCase{"shorter", 2, ByteList{0, 1, 0xD0, 0xD1, 4, 5, 6, 7},
                                                      SelectionFields{2, 2, 3}},
                                           FittedCase{"equal", 4, ByteList{0, 1, 0xD0, 0xD1, 0xD2, 0xD3, 6, 7},
                                                      SelectionFields{2, 2, 5}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditingTest, NoSizeChangeRefusesEverySizeChange)
{
    LoadCounting(8);
    editor.SetNoSizeChange(true);
    const std::uint8_t bytes[] = {0xF0};
    Select(2, 3);
    editor.DeleteSelection();
    editor.DeleteByteAtCursor(true);
    editor.DeleteByteAtCursor(false);
    editor.InsertBuffer(bytes, 1, 0);
    editor.AppendBuffer(bytes, 1);
    EXPECT_EQ(Bytes(), Counting(8));
    // Has to be checked before the ChangeByte below, which keeps the size and is therefore still
    // allowed.
    EXPECT_FALSE(editor.Modified());
    editor.ChangeByte(0, 0xF0, 0, 0);
    EXPECT_EQ(Bytes()[0], 0xF0);
}

TEST_F(EditingTest, BackwardRemovalPutsTheCursorOnTheByteBefore)
{
    LoadCounting(40);
    Put(CellOf(17, Pane::Char));
    editor.DeleteByteAtCursor(true);
    // Offset 16 now holds the byte that was at 17, so the cursor stays on the same value.
    EXPECT_EQ(Cursor(), CellOf(16, Pane::Char));
    ByteList expected = Counting(40);
    expected.erase(expected.begin() + 16);
    EXPECT_EQ(Bytes(), expected);
    Put(CellOf(0, Pane::Hex));
    // There is no byte before offset 0, so the size stays at the 39 left by the first removal.
    editor.DeleteByteAtCursor(true);
    EXPECT_EQ(editor.GetDataSize(), 39);
}

} // namespace
} // namespace quorvane
