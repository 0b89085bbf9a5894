/*
 * Checks how the hex editor turns its settings and document into a grid: default state, column
 * widths, row and column counts, cursor placement, caret size, change notification and saving. The
 * tests set a property or load data and read the result straight back, so layout must be done by
 * the time a setter returns. For n bytes per line the grid has 3n + 3 columns: offset, marker, two
 * hex digits per byte, a gap, then one character per byte.
 */
#include <QFontMetrics>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "editor_fixture.h"

namespace quorvane {
namespace {

class HexEditorLayoutTest : public test::EditorFixture {
protected:
    // Measures the columns afresh at each call, so results taken before and after a change can be
    // compared.
    std::vector<int> Widths()
    {
        std::vector<int> widths;
        for (int col = 0; col < editor.GridCols(); ++col)
            widths.push_back(editor.ColWidth(col));
        return widths;
    }
};

TEST_F(HexEditorLayoutTest, InitialState)
{
    EXPECT_EQ(editor.BytesPerLine(), 16);
    EXPECT_EQ(editor.BytesPerColumn(), 2);
    EXPECT_TRUE(editor.ShowMarkerColumn());
    EXPECT_EQ(editor.OffsetDisplay(), odHex);
    EXPECT_EQ(editor.OffsetSeparator(), ':');
    EXPECT_EQ(editor.CaretStyle(), csFull);
    EXPECT_TRUE(editor.FocusFrame());
    EXPECT_FALSE(editor.SwapNibbles());
    EXPECT_TRUE(editor.MaskWhiteSpaces());
    EXPECT_EQ(editor.MaskChar(), '.');
    EXPECT_TRUE(editor.AutoCaretMode());
    EXPECT_EQ(editor.Translation(), ttAnsi);
    EXPECT_EQ(editor.GridLineWidth(), 0);
    EXPECT_EQ(editor.BorderStyle(), bsSingle);
    EXPECT_EQ(editor.ScrollBars(), ssBoth);
    EXPECT_EQ(editor.font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(editor.font().pointSize(), 12);
    EXPECT_EQ(editor.Color(), editor.Colors().Background());
    EXPECT_EQ(editor.FileName(), "Untitled");
    EXPECT_TRUE(editor.CreateBackup());
    EXPECT_EQ(editor.BackupExtension(), ".bak");
    EXPECT_FALSE(editor.Modified());
    EXPECT_FALSE(editor.AllowInsertMode());
    EXPECT_FALSE(editor.NoSizeChange());
    EXPECT_EQ(editor.GetDataSize(), 0);
    EXPECT_EQ(editor.GridRows(), 1);
    // 2 + 32 + 1 + 16 columns for 16 bytes per line.
    EXPECT_EQ(editor.GridCols(), 51);
    EXPECT_EQ(editor.FixedColumnCount(), 2);
    EXPECT_EQ(editor.FixedRowCount(), 0);
    // The two fixed columns come first, so the first hex digit is in column 2.
    EXPECT_EQ(std::pair(editor.CurrentCol(), editor.CurrentRow()), std::pair(2, 0));
    for (std::uint8_t marker = 0; marker < 10; ++marker)
        EXPECT_EQ(editor.MarkerOfLine(marker), -1);
    EXPECT_EQ(editor.SelLength(), 0);
}

TEST_F(HexEditorLayoutTest, MainWindowColumnWidthsAndRowHeight)
{
    editor.SetBytesPerColumn(1);
    const int w = editor.CharWidth();
    const QFontMetrics metrics(editor.font());
    EXPECT_EQ(w, metrics.horizontalAdvance(QLatin1Char('w')));
    // The offset column of an empty document needs four characters, "0x0:", and the marker column
    // one.
    std::vector<int> expected{4 * w, w};
    // With groups of one byte, the second digit of each byte is twice as wide, which forms the
    // space before the next byte.
    for (int i = 0; i < 16; ++i) {
        expected.push_back(w);
        expected.push_back(2 * w);
    }
    // One gap column and 16 character columns.
    expected.insert(expected.end(), 17, w);
    EXPECT_EQ(Widths(), expected);
    EXPECT_EQ(editor.CharHeight(), metrics.height() + 2);
    EXPECT_EQ(editor.DefaultRowHeight(), editor.CharHeight());
}

// Rows are the size divided by 16 and rounded up, so 48 gives 3 and 49 gives 4, but an empty
// document still has one row for the cursor. Loading also sends the cursor back to the first cell.
TEST_F(HexEditorLayoutTest, RowCountFollowsTheDocument)
{
    const struct {
        int size;
        int rows;
    } cases[] = {{0, 1}, {1, 1}, {48, 3}, {49, 4}};
    for (const auto &c : cases) {
        LoadSize(c.size);
        EXPECT_EQ(editor.GridRows(), c.rows) << c.size;
        EXPECT_EQ(std::pair(editor.CurrentCol(), editor.CurrentRow()), std::pair(2, 0)) << c.size;
    }
}

TEST_F(HexEditorLayoutTest, BytesPerLineLimits)
{
    LoadSize(100);
    const std::vector<int> before = Widths();
    for (int bad : {0, 257, -1}) {
        // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
        // exception. A refused value must leave the setting and the widths untouched.
        EXPECT_THROW(
            {
                try {
                    editor.SetBytesPerLine(bad);
                } catch (const std::invalid_argument &e) {
                    EXPECT_STREQ(e.what(), "Invalid BytesPerLine argument");
                    throw;
                }
            },
            std::invalid_argument);
        EXPECT_EQ(editor.BytesPerLine(), 16);
        EXPECT_EQ(Widths(), before);
    }
    // Both limits are accepted: 256 gives 3 * 256 + 3 = 771 columns with the 100 bytes on one row,
    // and 1 gives 6 columns and 100 rows.
    editor.SetBytesPerLine(256);
    EXPECT_EQ(editor.GridCols(), 771);
    EXPECT_EQ(editor.GridRows(), 1);
    editor.SetBytesPerLine(1);
    EXPECT_EQ(editor.GridCols(), 6);
    EXPECT_EQ(editor.GridRows(), 100);
    editor.SetBytesPerColumn(1);
    const int w = editor.CharWidth();
    EXPECT_EQ(Widths(), (std::vector<int>{5 * w, w, w, 2 * w, w, w})); // last row at 99: "0x63:"
}

TEST_F(HexEditorLayoutTest, BytesPerLineKeepsTheCursorOnItsByteAndPane)
{
    LoadSize(200);
    // Second nibble of byte 37 (row 2, index 5).
    ASSERT_TRUE(editor.FocusCell(2 + 2 * 5 + 1, 2, true));
    // Byte 37 is 4 * 8 + 5, so it moves to row 4, index 5. The byte is kept but the digit is not:
    // the cursor goes from column 13 to 12.
    editor.SetBytesPerLine(8);
    EXPECT_EQ(std::pair(editor.CurrentCol(), editor.CurrentRow()), std::pair(2 + 2 * 5, 4)) << "first nibble";
    EXPECT_EQ(editor.GetCursorPos(), 37);

    const GridCell charCell = editor.OffsetToCell(37, true);
    ASSERT_TRUE(editor.FocusCell(charCell.col, charCell.row, true));
    // Now 37 is 3 * 10 + 7, and the characters start at column 2 + 20 + 1 = 23.
    editor.SetBytesPerLine(10);
    EXPECT_EQ(std::pair(editor.CurrentCol(), editor.CurrentRow()), std::pair(23 + 7, 3)) << "still character pane";
}

TEST_F(HexEditorLayoutTest, OffsetColumnWidthFollowsLastRowAndDisplay)
{
    LoadSize(0x10001); // last row starts at 0x10000
    const int w = editor.CharWidth();
    // "0x10000:" is eight characters.
    EXPECT_EQ(editor.OffsetChars(), 8);
    EXPECT_EQ(editor.ColWidth(0), 8 * w);
    // A hidden offset column gets width 0 but stays in the grid, so column numbers used elsewhere
    // remain valid. The marker column is hidden the same way.
    editor.SetOffsetDisplay(odNone);
    EXPECT_EQ(editor.ColWidth(0), 0);
    EXPECT_EQ(editor.GridCols(), 51) << "numbering unchanged";
    editor.SetOffsetDisplay(odDec);
    EXPECT_EQ(editor.ColWidth(0), 6 * w); // 65536 and the separator
    editor.SetOffsetDisplay(odOctal);
    EXPECT_EQ(editor.ColWidth(0), 10 * w); // "o ", 0200000, separator
    // A blank separator still takes up one character.
    editor.SetOffsetSeparator(' ');
    EXPECT_EQ(editor.ColWidth(0), 10 * w);
}

TEST_F(HexEditorLayoutTest, MarkerColumnAndColumnGroups)
{
    editor.SetShowMarkerColumn(false);
    EXPECT_EQ(editor.ColWidth(1), 0);
    EXPECT_EQ(editor.GridCols(), 51);
    editor.SetShowMarkerColumn(true);
    EXPECT_EQ(editor.ColWidth(1), editor.CharWidth());

    editor.SetBytesPerColumn(4);
    // The wide column is the second digit of the last byte in a group. For byte 3 that is column 2
    // + 2 * 3 + 1 = 9, and then one every eight columns.
    std::vector<int> doubles;
    for (int col = 2; col < 34; ++col)
        if (editor.ColWidth(col) == 2 * editor.CharWidth())
            doubles.push_back(col);
    EXPECT_EQ(doubles, (std::vector<int>{9, 17, 25, 33}));
    editor.SetBytesPerColumn(0);
    EXPECT_EQ(editor.BytesPerColumn(), 4) << "a group needs at least one byte";
    // A group longer than the 16-byte line never ends inside it, so even the last digit keeps the
    // normal width.
    editor.SetBytesPerColumn(17);
    EXPECT_EQ(editor.ColWidth(33), editor.CharWidth());
}

TEST_F(HexEditorLayoutTest, FontChangeLaysOutAtOnce)
{
    const int before = editor.CharWidth();
    QFont bigger = editor.font();
    bigger.setPointSize(24);
    editor.setFont(bigger);
    EXPECT_GT(editor.CharWidth(), before);
    EXPECT_EQ(editor.ColWidth(2), editor.CharWidth());
    EXPECT_EQ(editor.CanvasFont(), bigger);
    EXPECT_EQ(editor.DefaultRowHeight(), QFontMetrics(bigger).height() + 2);
}

TEST_F(HexEditorLayoutTest, FontChangeRebuildsTheCaretToTheNewCell)
{
    LoadSize(64);
    // The caret exists only while the editor has the focus, so it must be focused before the font
    // changes.
    Focus();
    ASSERT_TRUE(editor.GridCaret().Exists());
    QFont bigger = editor.font();
    bigger.setPointSize(24);
    editor.setFont(bigger);
    // CharHeight includes two pixels beyond the font's height, and the caret leaves them out.
    const QSize cell(editor.CharWidth(), editor.CharHeight() - 2);
    EXPECT_EQ(editor.GridCaret().Shape().size(), cell);
    EXPECT_TRUE(editor.GridCaret().IsShown());
    // Unfocused, there is no caret to rebuild; the next focus makes one.
    editor.clearFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor.hasFocus(); }));
    bigger.setPointSize(10);
    editor.setFont(bigger);
    EXPECT_FALSE(editor.GridCaret().Exists());
}

TEST_F(HexEditorLayoutTest, LoadCallsOnStateChangedAtOnceAndEditsPostIt)
{
    int calls = 0;
    editor.OnStateChanged = [&](QObject *sender) {
        EXPECT_EQ(sender, &editor);
        ++calls;
    };
    LoadSize(10);
    EXPECT_GE(calls, 1) << "before LoadFromStream returns";
    // Delivers notifications still queued from loading, so that they are not counted after the
    // reset below.
    QCoreApplication::processEvents();
    calls = 0;
    editor.NotifyStateChanged();
    editor.NotifyStateChanged();
    EXPECT_EQ(calls, 0) << "posted";
    QCoreApplication::processEvents();
    // Two requests give two calls; they are not merged into one.
    EXPECT_EQ(calls, 2);
}

TEST_F(HexEditorLayoutTest, SaveWritesTheDocument)
{
    Load("\x01\x02\x03");
    // Built from the document's own temporary file name, so the copy lies beside that file under a
    // different name.
    const std::string path = editor.Document().TempFileName() + ".saved";
    EXPECT_TRUE(editor.SaveToFile(path));
    EXPECT_EQ(editor.FileName(), path);
    std::ifstream saved(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "\x01\x02\x03");
    std::remove(path.c_str());
    // A folder that does not exist makes saving return false instead of throwing, and the mouse
    // cursor must be restored on this path as well.
    EXPECT_FALSE(editor.SaveToFile("/nonexistent-folder/x.bin"));
    EXPECT_EQ(editor.viewport()->cursor().shape(), Qt::IBeamCursor) << "the hourglass is gone again";
}

} // namespace
} // namespace quorvane
