// Mouse and scrolling of THexEditor. The grid makes the clicked cell current
// and follows a drag; the control drops the selection on a left press and
// arms the selecting state, so that the drag selects from the pressed byte.
#include "hexeditor/control/hex_editor.h"

#include <QWheelEvent>

namespace quorvane {

void THexEditor::HandleMouseDown(Qt::MouseButton Button, ShiftState Shift, int X, int Y)
{
    EndTypingRun();
    TCustomGrid::HandleMouseDown(Button, Shift, X, Y);
    if (Button != Qt::LeftButton)
        return;
    ClearSelection(true);
    if (Shift.Has(ShiftFlag::Double))
        return;
    FSelecting = true;
}

void THexEditor::wheelEvent(QWheelEvent *event)
{
    // The wheel moves the cursor by rows: typing after it starts anew.
    EndTypingRun();
    TCustomGrid::wheelEvent(event);
}

void THexEditor::HandleScroll(Qt::Orientation)
{
    const QRect cell = CellRect(CurrentCol(), CurrentRow());
    GridCaret().SetPos(cell.isNull() ? Caret::ParkingPosition : cell.topLeft());
}

} // namespace quorvane
