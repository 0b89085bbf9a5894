/*
 * Renders the hex editor into an image and compares single pixels with the colour each role should
 * have. The fixture gives the roles distinct colours, Render paints the viewport, and the tests
 * find their pixels through editor.CellRect. Backgrounds are compared exactly at one corner pixel,
 * text only by nearness. With 16 bytes a row, byte i of a row has its digits in columns 2 + 2i and
 * 3 + 2i and its character in column 35 + i. An image is a snapshot, so a change to the editor
 * shows only in an image rendered after it.
 */
#include <QImage>
#include <cstdlib>

#include "editor_fixture.h"

namespace quorvane {
namespace {

// Plain colours that tell every role apart on screen.
constexpr TColor Background = MakeColor(250, 250, 240);
// Doubles as the fill of a selected character cell, so a test that looks for it as ink must know
// whether the cell is selected.
constexpr TColor FontColour = MakeColor(10, 20, 30);
// Groups alternate from this colour: group 0 is Odd, group 1 Even, group 2 Odd again. The same
// colour fills the group's cells when they are selected.
constexpr TColor Odd = MakeColor(0, 0, 200);
constexpr TColor Even = MakeColor(0, 120, 0);
// Fills the cell when a changed byte is also selected, in both panes; ChangedBack is the fill
// while it is not selected.
constexpr TColor ChangedText = MakeColor(128, 0, 0);
constexpr TColor ChangedBack = MakeColor(255, 255, 168);
constexpr TColor PositionBack = MakeColor(128, 0, 64);
constexpr TColor PositionText = MakeColor(255, 255, 255);
// Used as it stands for the solid twin frame, and inverted for the lit pixels of the caret's
// shape.
constexpr TColor Frame = MakeColor(200, 0, 200);

QColor Rgb(TColor colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Holds the colours and the pixel helpers for the tests below. The helpers are static and take the
// image as an argument, so a test can keep an older image and still measure it.
class HexEditorPaintTest : public test::EditorFixture {
protected:
    void SetUp() override
    {
        // The base goes first, so that nothing it sets up can replace the colours chosen below.
        EditorFixture::SetUp();
        TColors &c = editor.Colors();
        c.SetBackground(Background);
        c.SetOddColumn(Odd);
        c.SetEvenColumn(Even);
        c.SetChangedText(ChangedText);
        c.SetChangedBackground(ChangedBack);
        c.SetPositionBackground(PositionBack);
        c.SetPositionText(PositionText);
        c.SetCursorFrame(Frame);
        editor.SetFontColor(FontColour);
        // One byte to a group makes neighbouring bytes differ in digit colour and puts a gap after
        // every byte. A test that needs wider groups sets its own value.
        editor.SetBytesPerColumn(1);
    }

    // Paints at once, without waiting for the event loop, so side effects of painting such as the
    // caret's position have happened when it returns. The image has a pixel ratio of 1, which lets
    // the rectangles from CellRect be used directly as pixel coordinates.
    QImage Render()
    {
        QImage image(editor.viewport()->size(), QImage::Format_RGB32);
        editor.viewport()->render(&image);
        return image;
    }
    // The cell's lowest right pixel: below any glyph, so it shows the fill.
    static QColor Fill(const QImage &image, const QRect &cell) { return image.pixelColor(cell.bottomRight()); }
    // Sums the differences of the three channels. Background to FontColour gives 240 + 230 + 210 =
    // 680, the same colour twice gives 0.
    static int Distance(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    // The cell's text colour as drawn: the pixel farthest from the fill.
    // Glyph edges are smoothed, so it is compared by nearness only.
    static QColor Ink(const QImage &image, const QRect &cell)
    {
        const QColor fill = Fill(image, cell);
        // Starting from the fill makes a cell without text return the fill itself, which InkIs
        // takes as "no text".
        QColor ink = fill;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (Distance(image.pixelColor(x, y), fill) > Distance(ink, fill))
                    ink = image.pixelColor(x, y);
        return ink;
    }
    // The text is drawn in Expected rather than in any of the Others.
    static ::testing::AssertionResult InkIs(const QImage &image, const QRect &cell, TColor expected,
                                            std::initializer_list<TColor> others)
    {
        const QColor ink = Ink(image, cell);
        // Without this check an empty cell could pass, since its fill may happen to lie nearest to
        // the expected colour.
        if (ink == Fill(image, cell))
            return ::testing::AssertionFailure() << "no text in the cell";
        // A tie counts as a failure, so the ink must be strictly nearer to the expected colour
        // than to each of the others.
        for (TColor other : others)
            if (Distance(ink, Rgb(other)) <= Distance(ink, Rgb(expected)))
                return ::testing::AssertionFailure() << "ink " << ink.name().toStdString() << " is nearer "
                                                     << Rgb(other).name().toStdString();
        return ::testing::AssertionSuccess();
    }
};

// Bytes 0 to 3 cover the four combinations: 0 is plain, 1 changed, 2 selected, 3 both. Their
// digits start in columns 2, 4, 6 and 8, their characters stand in columns 35 to 38.
TEST_F(HexEditorPaintTest, ChangedSelectedAndPlainBytes)
{
    LoadSize(40);
    editor.Document().MarkByteChanged(1);
    editor.Document().MarkByteChanged(3);
    editor.SetSelStart(2);
    editor.SetSelEnd(3);
    const QImage image = Render();
    const struct {
        const char *name;
        int col;
        TColor background;
    } cases[] = {
        {"plain even group", 2, Background},   {"changed", 4, ChangedBack},        {"changed gap", 5, ChangedBack},
        {"selected", 6, Odd},                   {"selected gap", 7, Odd},           {"changed selected", 8, ChangedText},
        {"plain char", 35, Background},         {"changed char", 36, ChangedBack},  {"selected char", 37, FontColour},
        {"changed selected char", 38, ChangedText},
    };
    // All cells lie in row 0 of one image, so the cases share a single paint and the name tells
    // which of them failed.
    for (const auto &c : cases)
        EXPECT_EQ(Fill(image, editor.CellRect(c.col, 0)), Rgb(c.background)) << c.name;
}

// The selection, bytes 1 and 2, crosses from group 0 into group 1. The gap belongs to the cell
// before it, so it must take group 0's fill and leave no unselected stripe between the two bytes.
TEST_F(HexEditorPaintTest, SelectionRunsAcrossTheGroupGap)
{
    editor.SetBytesPerColumn(2);
    LoadSize(40);
    editor.SetSelStart(1);
    editor.SetSelEnd(2);
    const QImage image = Render();
    const QRect gapCell = editor.CellRect(5, 0); // second nibble of byte 1, with the gap
    // Proves that this cell really includes the gap; otherwise the next check would sample the
    // digit's own area.
    ASSERT_EQ(gapCell.width(), 2 * editor.CharWidth());
    EXPECT_EQ(image.pixelColor(gapCell.right(), gapCell.center().y()), Rgb(Odd)) << "group 0 selected";
    EXPECT_EQ(Fill(image, editor.CellRect(6, 0)), Rgb(Even)) << "group 1 selected";
    EXPECT_EQ(Fill(image, editor.CellRect(4, 0)), Rgb(Odd));
    // Column 8 is byte 3, which shares group 1 with the selected byte 2 but is not selected
    // itself.
    EXPECT_EQ(Fill(image, editor.CellRect(8, 0)), Rgb(Background));
    EXPECT_TRUE(InkIs(image, editor.CellRect(6, 0), InvertColor(Even), {Background, Odd, FontColour}))
        << "inverse digit colour";
    // Column 10 is byte 4, outside the selection, so its digit keeps the group's plain colour.
    EXPECT_TRUE(InkIs(image, editor.CellRect(10, 0), Odd, {InvertColor(Odd), Even, FontColour})) << "group 2";
}

TEST_F(HexEditorPaintTest, MarkerCellSeparatorAndAreaBeyondTheGrid)
{
    LoadSize(40); // three rows
    editor.SetMarker(6, 1);
    // Set after the marker at 6, still in row 1; the checks below look at the marker cell in
    // column 1 of that row.
    editor.SetMarker(2, 1);
    const QImage image = Render();
    const QRect marker = editor.CellRect(1, 1);
    EXPECT_EQ(Fill(image, marker), Rgb(PositionBack));
    EXPECT_TRUE(InkIs(image, marker, PositionText, {FontColour, Background})) << "the digit";
    EXPECT_EQ(Fill(image, editor.CellRect(1, 0)), Rgb(Background));
    EXPECT_EQ(Fill(image, editor.CellRect(34, 1)), Rgb(Background)) << "separator";
    // Column 20 of row 2 would be byte 32 + 9 = 41, while the document ends with byte 39.
    EXPECT_EQ(Fill(image, editor.CellRect(20, 2)), Rgb(Background)) << "after the last byte";
    const QRect lastRow = editor.CellRect(0, 2);
    EXPECT_EQ(image.pixelColor(5, lastRow.bottom() + 5), Rgb(Background)) << "below the last row";
    const QRect lastCol = editor.CellRect(50, 0);
    EXPECT_EQ(image.pixelColor(lastCol.right() + 5, 3), Rgb(Background)) << "right of the last column";

    // The new colour must reach the area outside the grid as well, with no reload in between.
    editor.Colors().SetBackground(MakeColor(1, 2, 3));
    EXPECT_EQ(Render().pixelColor(5, lastRow.bottom() + 5), QColor(1, 2, 3));
}

// The twin is the cell that shows the cursor's byte in the other pane. The test moves from no
// focus to a solid frame, then a dotted one, and finally to the cursor in the character pane.
TEST_F(HexEditorPaintTest, TwinFrameOnlyWithFocus)
{
    LoadSize(40);
    const QRect twin = editor.CellRect(35, 0); // the cursor is on byte 0's first nibble
    QImage image = Render();
    EXPECT_EQ(image.pixelColor(twin.topLeft()), Rgb(Background)) << "no focus, no frame";

    Focus();
    editor.SetFocusFrame(false);
    image = Render();
    // The frame's right edge is measured by character width, because a cell that carries a group
    // gap is wider than its character.
    const int w = editor.CharWidth();
    EXPECT_EQ(image.pixelColor(twin.topLeft()), Rgb(Frame));
    EXPECT_EQ(image.pixelColor(twin.left() + w - 1, twin.bottom()), Rgb(Frame));
    EXPECT_EQ(image.pixelColor(twin.left() + 1, twin.bottom() - 1), Rgb(Background)) << "hollow";

    editor.SetFocusFrame(true);
    image = Render();
    EXPECT_EQ(image.pixelColor(twin.topLeft()), Rgb(InvertColor(Background))) << "dotted, by inverting";
    // The pixel next to the inverted corner is untouched, which is what tells the dotted frame
    // from a solid one.
    EXPECT_EQ(image.pixelColor(twin.left() + 1, twin.top()), Rgb(Background));

    // From the character pane the frame covers the first nibble only.
    ASSERT_TRUE(editor.FocusCell(36, 0, true));
    image = Render();
    const QRect nibble = editor.CellRect(4, 0);
    EXPECT_EQ(image.pixelColor(nibble.topLeft()), Rgb(InvertColor(Background)));
    EXPECT_EQ(image.pixelColor(editor.CellRect(5, 0).topLeft()), Rgb(Background));
}

// Column 7 of row 1 is the second nibble of byte 16 + 2 = 18. The first Render is needed for its
// side effect alone: it moves the caret to the cursor's cell.
TEST_F(HexEditorPaintTest, CaretFollowsTheCursorCellWhenPainted)
{
    LoadSize(40);
    Focus();
    ASSERT_TRUE(editor.FocusCell(7, 1, true));
    Render();
    const Caret &caret = editor.GridCaret();
    EXPECT_TRUE(caret.IsShown());
    EXPECT_EQ(caret.Pos(), editor.CellRect(7, 1).topLeft());
    EXPECT_EQ(caret.Shape().size(), QSize(editor.CharWidth(), editor.CharHeight() - 2));
    const QImage image = Render();
    const QRect cell = editor.CellRect(7, 1);
    // The caret is combined with the picture by exclusive or, so the expected colour is computed
    // from both colours. The top right pixel of the character's area is used to stay clear of the
    // digit.
    EXPECT_EQ(image.pixelColor(cell.left() + editor.CharWidth() - 1, cell.top()),
              Rgb(Background ^ InvertColor(Frame)))
        << "a full block flips the cell's background";
    EXPECT_EQ(Fill(image, cell), Rgb(Background)) << "the lowest two pixel rows stay uncovered";
}

// Even without bytes the cursor has a cell, column 2 of row 0, and the offset of the first row is
// still drawn.
TEST_F(HexEditorPaintTest, EmptyDocumentPutsTheCaretOnItsFirstCell)
{
    Focus();
    editor.Colors().SetOffset(MakeColor(9, 9, 9));
    const QImage image = Render();
    EXPECT_EQ(editor.GridCaret().Pos(), editor.CellRect(2, 0).topLeft());
    EXPECT_EQ(Fill(image, editor.CellRect(20, 0)), Rgb(Background));
    EXPECT_TRUE(InkIs(image, editor.CellRect(0, 0), MakeColor(9, 9, 9), {Background, Odd})) << "0x0: in the offset colour";
}

// The caret exists only while the editor has focus. In its shape, black pixels change nothing
// under exclusive or, and the inverted frame colour marks the part that shows.
TEST_F(HexEditorPaintTest, FocusMakesAndDestroysTheCaret)
{
    LoadSize(40);
    editor.SetCaretStyle(csBottomLine);
    EXPECT_FALSE(editor.GridCaret().Exists()) << "no focus, no caret";
    Focus();
    const QImage &shape = editor.GridCaret().Shape();
    const int h = editor.CharHeight() - 2;
    // The bottom line is two pixels thick: rows h - 1 and h - 2 are lit and row h - 3 is black.
    EXPECT_EQ(shape.pixelColor(0, h - 1), Rgb(InvertColor(Frame)));
    EXPECT_EQ(shape.pixelColor(editor.CharWidth() - 1, h - 2), Rgb(InvertColor(Frame)));
    EXPECT_EQ(shape.pixelColor(0, h - 3), QColor(Qt::black));

    editor.SetCaretStyle(csLeftLine);
    const QImage &line = editor.GridCaret().Shape();
    EXPECT_EQ(line.pixelColor(1, 0), Rgb(InvertColor(Frame)));
    EXPECT_EQ(line.pixelColor(2, 0), QColor(Qt::black));
    // A change of style rebuilds the caret away from the grid, and it returns to the cursor's cell
    // with the next paint.
    EXPECT_EQ(editor.GridCaret().Pos(), Caret::ParkingPosition) << "parked until painted";

    // Leaving automatic mode keeps the current style; entering it picks the style for the current
    // state at once, here the full block.
    editor.SetAutoCaretMode(false);
    EXPECT_EQ(editor.CaretStyle(), csLeftLine);
    editor.SetAutoCaretMode(true);
    EXPECT_EQ(editor.CaretStyle(), csFull) << "overwrite state";

    editor.clearFocus();
    // The loss of focus may arrive with later events, so the test waits for it before looking at
    // the caret.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor.hasFocus(); }));
    EXPECT_FALSE(editor.GridCaret().Exists());
    const QImage image = Render();
    EXPECT_EQ(image.pixelColor(editor.CellRect(35, 0).topLeft()), Rgb(Background)) << "frame gone";
}

} // namespace
} // namespace quorvane
