/*
 * Holds the arithmetic of cursor and selection as functions without state of their own.
 * ExtendSelection takes the old fields and returns new ones with the spans to repaint, and the
 * query functions read those fields. SeekTarget and ClampCursorPos limit offsets to the document,
 * while FilterCell does the same for grid cells through GridGeometry. Storing the result and
 * repainting are left to the caller.
 */
#include "hexeditor/view/selection.h"

#include <algorithm>

namespace quorvane {

bool HasSelection(const SelectionFields &s)
{
    return s.FSelAnchor != -1 && s.FSelFirst <= s.FSelLast;
}

bool IsSelected(const SelectionFields &s, std::int32_t offset)
{
    return s.FSelAnchor != -1 && s.FSelFirst <= offset && offset <= s.FSelLast;
}

std::int32_t SelLength(const SelectionFields &s)
{
    return HasSelection(s) ? s.FSelLast - s.FSelFirst + 1 : 0;
}

std::int32_t SelStartOf(const SelectionFields &s, std::int32_t cursorOffset)
{
    return HasSelection(s) ? s.FSelAnchor : cursorOffset;
}

std::int32_t SelEndOf(const SelectionFields &s, std::int32_t cursorOffset)
{
    if (!HasSelection(s))
        return cursorOffset;
    // The anchor sits at the last byte when the selection grew backwards, so the other end is then
    // the first byte. With a single byte both ends are equal and either answer is the same.
    return s.FSelLast == s.FSelAnchor ? s.FSelFirst : s.FSelLast;
}

SelectionStep ExtendSelection(const SelectionFields &s, std::int32_t oldOffset, std::int32_t newOffset,
                              bool insertMode)
{
    SelectionStep step;
    SelectionFields &n = step.fields;
    n = s;
    std::int32_t g = newOffset;
    if (s.FSelAnchor == -1) {
        n.FSelAnchor = oldOffset;
        if (insertMode) {
            // The insert cursor stands between bytes. Moving from 5 to 6 passes byte 5, so 5 to 5
            // is selected; moving from 5 to 4 passes byte 4, so the anchor itself drops to 4.
            if (g < n.FSelAnchor)
                --n.FSelAnchor;
            else if (g > n.FSelAnchor)
                --g;
        }
        n.FSelFirst = std::min(g, n.FSelAnchor);
        n.FSelLast = std::max(g, n.FSelAnchor);
        step.repaint[0] = {n.FSelFirst, n.FSelLast};
        step.repaintCount = 1;
        return step;
    }
    if (g < s.FSelAnchor) {
        n.FSelFirst = g;
        n.FSelLast = s.FSelAnchor;
    } else {
        // In the insert state the byte at the new offset is not yet passed. With anchor 5, an
        // offset of 8 ends the selection at 7, and coming back to 5 gives last 4, the empty
        // selection that keeps its anchor.
        n.FSelLast = insertMode ? g - 1 : g;
        n.FSelFirst = s.FSelAnchor;
    }
    // Only what lies between the old and new place of each end changes its look, so the unchanged
    // middle is left out.
    step.repaint[0] = {std::min(s.FSelFirst, n.FSelFirst), std::max(s.FSelFirst, n.FSelFirst)};
    step.repaint[1] = {std::min(s.FSelLast, n.FSelLast), std::max(s.FSelLast, n.FSelLast)};
    step.repaintCount = 2;
    return step;
}

std::int32_t ClampCursorPos(std::int32_t offset, std::int32_t size)
{
    return std::clamp(offset, 0, std::max(0, size - 1));
}

std::optional<std::int32_t> SeekTarget(std::int32_t offset, std::int32_t origin, bool strict,
                                       std::int32_t cursorPos, std::int32_t size)
{
    // Computed wide: a far offset must fail or clamp, not wrap around.
    std::int64_t target = cursorPos;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = std::int64_t{cursorPos} + offset;
    else if (origin == 2)
        target = std::int64_t{size} - 1 + offset;
    // An empty document has no byte to stand on, so the seek fails even when it is not strict.
    if (size <= 0)
        return std::nullopt;
    if (target < 0) {
        if (strict)
            return std::nullopt;
        target = 0;
    }
    if (target >= size) {
        if (strict)
            return std::nullopt;
        target = size - 1;
    }
    return static_cast<std::int32_t>(target);
}

FilterDecision FilterCell(const GridGeometry &geometry, std::int32_t size, GridCell target, bool cursorInCharPane,
                          bool leftButtonHeld)
{
    if (size < 1)
        return {target == GridCell{GridGeometry::FirstHexColumn, 0}, std::nullopt};
    // The last byte's cell is taken in the pane the cursor is in, so a redirect does not switch
    // panes.
    const GridCell lastByte = geometry.OffsetToCell(size - 1, cursorInCharPane);
    if (geometry.CellToOffset(target.col, target.row).offset >= size)
        return {false, lastByte};
    if (target.col != geometry.SeparatorColumn())
        return {true, std::nullopt};
    if (!leftButtonHeld)
        return {false, std::nullopt};
    // The lower limit keeps the step to the left from leaving the hex columns.
    const GridCell left{std::max(GridGeometry::FirstHexColumn, target.col - 1), target.row};
    if (geometry.CellToOffset(left.col, left.row).offset >= size)
        return {false, lastByte};
    return {false, left};
}

} // namespace quorvane
