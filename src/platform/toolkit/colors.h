#pragma once
// Colour values as the Qt layer draws them, and the editor's colour set.
#include <QColor>

#include "platform/posix/color_value.h"

class QPalette;

namespace quorvane {

class TCustomGrid;

// Plain RGB of a colour value; a system colour is looked up in Palette now.
[[nodiscard]] QColor ColorToRGB(TColor color, const QPalette &palette);

// The colour set an editor owns. Each setter ignores a value equal to the
// current one; otherwise it stores it and has the owner repainted.
class TColors {
public:
    explicit TColors(TCustomGrid *owner);
    TColors(const TColors &) = delete;
    TColors &operator=(const TColors &) = delete;

    [[nodiscard]] TColor Background() const { return FBackground; }
    [[nodiscard]] TColor PositionBackground() const { return FPositionBackground; }
    [[nodiscard]] TColor PositionText() const { return FPositionText; }
    [[nodiscard]] TColor ChangedBackground() const { return FChangedBackground; }
    [[nodiscard]] TColor ChangedText() const { return FChangedText; }
    [[nodiscard]] TColor CursorFrame() const { return FCursorFrame; }
    [[nodiscard]] TColor Offset() const { return FOffset; }
    [[nodiscard]] TColor OddColumn() const { return FOddColumn; }
    [[nodiscard]] TColor EvenColumn() const { return FEvenColumn; }
    [[nodiscard]] TColor OddColumnInverse() const { return FOddColumnInverse; }
    [[nodiscard]] TColor EvenColumnInverse() const { return FEvenColumnInverse; }

    // Also the owner's control colour; repaints the owner at once.
    void SetBackground(TColor value);
    void SetPositionBackground(TColor value);
    void SetPositionText(TColor value);
    void SetChangedBackground(TColor value);
    void SetChangedText(TColor value);
    void SetCursorFrame(TColor value);
    void SetOffset(TColor value);
    // These two also keep their inverse, the text colour of selected digits.
    void SetOddColumn(TColor value);
    void SetEvenColumn(TColor value);

private:
    void SetAndRepaintLater(TColor &field, TColor value);

    TColor FOffset = clBlack;
    TColor FOddColumn = clBlue;
    TColor FOddColumnInverse = InvertColor(clBlue);
    TColor FEvenColumn = clNavy;
    TColor FEvenColumnInverse = InvertColor(clNavy);
    TCustomGrid *FOwner;
    TColor FPositionBackground = clMaroon;
    TColor FCursorFrame = clNavy;
    TColor FBackground = clWindow;
    TColor FChangedText = clMaroon;
    TColor FPositionText = clWhite;
    TColor FChangedBackground = 0xA8FFFF;
};

} // namespace quorvane
