/*
 * Resolves colour values to QColor and stores an editor's colour set, repainting the grid that
 * owns it. A system colour is turned into a palette role at each lookup, so stored values need no
 * change when the palette does. The setters share one pattern: an equal value ends the call,
 * otherwise the field is stored before the owner is told, so that painting finds the new colour.
 */
#include "platform/toolkit/colors.h"

#include <QPalette>

#include "platform/toolkit/custom_grid.h"

namespace quorvane {

namespace {

// Several system colours share a role: BtnFace, ScrollBar and ActiveBorder all come out as Button.
// Inactive captions and grey text differ from their active counterparts by colour group, not by
// role.
QColor SystemColorToRGB(SystemColor index, const QPalette &palette)
{
    switch (index) {
    case SystemColor::Window:
        return palette.color(QPalette::Active, QPalette::Base);
    case SystemColor::WindowText:
    case SystemColor::MenuText:
        return palette.color(QPalette::Active, QPalette::Text);
    case SystemColor::BtnFace:
    case SystemColor::Menu:
    case SystemColor::ScrollBar:
    case SystemColor::ActiveBorder:
    case SystemColor::InactiveBorder:
        return palette.color(QPalette::Active, QPalette::Button);
    case SystemColor::BtnText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case SystemColor::BtnShadow:
        return palette.color(QPalette::Active, QPalette::Dark);
    case SystemColor::BtnHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    case SystemColor::DarkShadow3D:
    case SystemColor::WindowFrame:
        return palette.color(QPalette::Active, QPalette::Shadow);
    case SystemColor::Light3D:
        return palette.color(QPalette::Active, QPalette::Midlight);
    case SystemColor::Highlight:
    case SystemColor::ActiveCaption:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case SystemColor::HighlightText:
    case SystemColor::CaptionText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case SystemColor::InactiveCaption:
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    case SystemColor::InactiveCaptionText:
        return palette.color(QPalette::Inactive, QPalette::HighlightedText);
    case SystemColor::GrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case SystemColor::InfoText:
        return palette.color(QPalette::Active, QPalette::ToolTipText);
    case SystemColor::InfoBk:
        return palette.color(QPalette::Active, QPalette::ToolTipBase);
    case SystemColor::Background:
    case SystemColor::AppWorkSpace:
        return palette.color(QPalette::Active, QPalette::Window);
    }
    // Reached when the byte cast to SystemColor matches no case; it then looks like Window.
    return palette.color(QPalette::Active, QPalette::Base);
}

} // namespace

QColor ColorToRGB(TColor color, const QPalette &palette)
{
    // The index sits in the low byte, so the rest is masked off before the cast.
    if (IsSystemColor(color))
        return SystemColorToRGB(static_cast<SystemColor>(color & 0xFF), palette);
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TColors::TColors(TCustomGrid *owner) : FOwner(owner) {}

// Field is one of this object's own members. Invalidate only marks the grid, so a run of setters
// can end in a single paint.
void TColors::SetAndRepaintLater(TColor &field, TColor value)
{
    if (field == value)
        return;
    field = value;
    FOwner->Invalidate();
}

void TColors::SetBackground(TColor value)
{
    if (FBackground == value)
        return;
    FBackground = value;
    // SetColor alone would only mark the grid for later; Repaint paints before this returns, even
    // if the owner already had the colour.
    FOwner->SetColor(value);
    FOwner->Repaint();
}

void TColors::SetPositionBackground(TColor value) { SetAndRepaintLater(FPositionBackground, value); }
void TColors::SetPositionText(TColor value) { SetAndRepaintLater(FPositionText, value); }
void TColors::SetChangedBackground(TColor value) { SetAndRepaintLater(FChangedBackground, value); }
void TColors::SetChangedText(TColor value) { SetAndRepaintLater(FChangedText, value); }
void TColors::SetCursorFrame(TColor value) { SetAndRepaintLater(FCursorFrame, value); }
void TColors::SetOffset(TColor value) { SetAndRepaintLater(FOffset, value); }

void TColors::SetOddColumn(TColor value)
{
    if (FOddColumn == value)
        return;
    FOddColumn = value;
    // The initialisers and this line keep the pair in step, so comparing FOddColumn alone is
    // enough above.
    FOddColumnInverse = InvertColor(value);
    FOwner->Invalidate();
}

void TColors::SetEvenColumn(TColor value)
{
    if (FEvenColumn == value)
        return;
    FEvenColumn = value;
    FEvenColumnInverse = InvertColor(value);
    FOwner->Invalidate();
}

} // namespace quorvane
