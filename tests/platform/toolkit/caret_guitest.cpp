/*
 * Renders a grid's viewport into an image and reads single pixels back to prove where the caret is
 * drawn and in what colour. Shape and grid are combined by exclusive or, so an expected colour is
 * the XOR of the two: white with the fill (0xFF, 0xFF, 0x7F) gives (0, 0, 0x80). One test goes
 * through create, place, show, hide and destroy for two image formats; the other waits for the
 * blinking shape to vanish and return. The grids have no columns, so no cell drawing mixes with
 * the caret.
 */
#include "platform/toolkit/caret.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/toolkit/custom_grid.h"

namespace quorvane {
namespace {

// Shape of a 9 x 14 caret whose two left pixel columns flip white to navy.
QImage LeftLineShape()
{
    QImage shape(9, 14, QImage::Format_RGB32);
    shape.fill(Qt::black);
    // The blue part is 0x80 ^ 0xFF = 0x7F, worked back from the wanted result: over white, 0xFF ^
    // 0x7F leaves 0x80. The temporary painter ends with this statement, before the image is
    // returned.
    QPainter(&shape).fillRect(0, 0, 2, 14, QColor(0xFF, 0xFF, 0x80 ^ 0xFF));
    return shape;
}

class CaretTest : public ::testing::TestWithParam<QImage::Format> {
protected:
    void SetUp() override
    {
        grid.SetColor(clWhite);
        grid.SetGridCols(0);
        grid.resize(200, 100);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    QImage Render()
    {
        QImage image(grid.viewport()->size(), GetParam());
        grid.viewport()->render(&image);
        return image;
    }

    // Must stay declared before the reference below, which is taken from it during construction.
    TCustomGrid grid;
    Caret &caret = grid.GridCaret();
};

TEST_P(CaretTest, ShapeIsCombinedByExclusiveOr)
{
    caret.Create(LeftLineShape());
    caret.SetPos({20, 10});
    EXPECT_EQ(Render().pixelColor(20, 10), QColor(Qt::white)) << "created hidden";

    caret.Show();
    QImage image = Render();
    EXPECT_EQ(image.pixelColor(20, 10), QColor(0, 0, 0x80)) << "white flips to the frame colour";
    // The last pixel of the bar: columns 20 and 21, rows 10 to 10 + 14 - 1 = 23.
    EXPECT_EQ(image.pixelColor(21, 23), QColor(0, 0, 0x80));
    EXPECT_EQ(image.pixelColor(22, 10), QColor(Qt::white)) << "black pixels leave the cell";
    EXPECT_EQ(image.pixelColor(20, 24), QColor(Qt::white)) << "below the shape";

    grid.SetColor(clBlack);
    EXPECT_EQ(Render().pixelColor(20, 10), QColor(0xFF, 0xFF, 0x7F)) << "on black the fill itself shows";

    caret.SetPos(Caret::ParkingPosition);
    image = Render();
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::black));
    EXPECT_EQ(caret.Pos(), QPoint(-50, -50));

    caret.Hide();
    // A hidden caret still takes a new position; the check after Destroy relies on this (0, 0).
    caret.SetPos({0, 0});
    EXPECT_EQ(Render().pixelColor(0, 0), QColor(Qt::black));
    caret.Destroy();
    caret.SetPos({5, 5});
    EXPECT_EQ(caret.Pos(), QPoint(0, 0)) << "no caret, nothing to move";
    EXPECT_FALSE(caret.IsShown());
}

INSTANTIATE_TEST_SUITE_P(Surfaces, CaretTest,
                         ::testing::Values(QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied),
                         [](const ::testing::TestParamInfo<QImage::Format> &info) {
                             return info.param == QImage::Format_RGB32 ? "RGB32" : "ARGB32Premultiplied";
                         });

TEST(CaretBlinkTest, ShapeComesAndGoes)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    // The flash time belongs to the whole application, so the old value is put back at the end.
    // The checks between are EXPECT, not ASSERT, so a failure still reaches that line.
    hints->setCursorFlashTime(60);
    TCustomGrid grid;
    grid.SetColor(clWhite);
    grid.SetGridCols(0);
    grid.resize(100, 50);
    Caret &caret = grid.GridCaret();
    caret.Create(LeftLineShape());
    caret.SetPos({4, 4});
    caret.Show();
    const auto pixel = [&grid] {
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        grid.viewport()->render(&image);
        return image.pixelColor(4, 4);
    };
    EXPECT_EQ(pixel(), QColor(0, 0, 0x80));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixel() == QColor(Qt::white); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixel() == QColor(0, 0, 0x80); }, 2000));
    hints->setCursorFlashTime(flashTime);
}

} // namespace
} // namespace quorvane
