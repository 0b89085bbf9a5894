/*
 * Works out where a navigation command takes the cursor and, for paging, which row becomes the top
 * one. The key overload first asks EditorCommandFor for the command, then hands it to the command
 * overload. That one converts the cursor cell to an offset and pane once, and the cases build
 * their target from these. An empty result means the command is not navigation; kNoMove means it
 * is, but there is nowhere to go.
 */
#include "hexeditor/view/key_navigation.h"

#include <algorithm>

namespace quorvane {
namespace {

NavigationMove To(GridCell cell)
{
    return {cell, std::nullopt};
}

const NavigationMove kNoMove{};

} // namespace

std::optional<NavigationMove> NavigationMoveFor(EditorCommand command, GridCell cursor, const GridGeometry &geometry,
                                                std::int32_t size, const GridView &view)
{
    const CellOffset at = geometry.CellToOffset(cursor.col, cursor.row);
    const std::int32_t d = at.offset;
    const bool charPane = at.inCharPane;
    const std::int32_t firstColumn = charPane ? geometry.FirstCharColumn() : GridGeometry::FirstHexColumn;
    const std::int32_t lastRow = view.rowCount - 1;
    const std::int32_t top = view.topRow;
    const std::int32_t page = view.visibleRows;
    // Refers to the position within the pair, not to which nibble is shown there.
    const bool secondNibble = !charPane && (cursor.col - GridGeometry::FirstHexColumn) % 2 == 1;

    switch (command) {
    case EditorCommand::FirstVisibleRow:
        return To({cursor.col, top});
    case EditorCommand::PageUp:
        // Moves by one row less than a page, so a row stays in view: with 20 visible rows, top 40
        // becomes 21 and row 40 is now the last one.
        return NavigationMove{GridCell{cursor.col, std::max(0, cursor.row - page + 1)}, std::max(0, top - page + 1)};
    case EditorCommand::LastVisibleRow:
        return To({cursor.col, std::min(lastRow, top + page - 1)});
    case EditorCommand::PageDown:
        // The inner maximum keeps the top row at 0 when the document is shorter than the page.
        return NavigationMove{GridCell{cursor.col, std::min(lastRow, cursor.row + page - 1)},
                              std::min(std::max(0, view.rowCount - page), top + page - 1)};
    case EditorCommand::DocumentStart:
        return To(geometry.OffsetToCell(0, charPane));
    case EditorCommand::RowStart:
        return To({firstColumn, cursor.row});
    case EditorCommand::DocumentEnd:
        return To(geometry.OffsetToCell(size - 1, charPane));
    case EditorCommand::RowEnd: {
        // Computed in 64 bits because the end of the last row can exceed the 32-bit range. The
        // minimum then stops at the last byte: 17 bytes at 16 per line give 16 for row 1, not 31.
        const std::int64_t rowEnd = (std::int64_t{cursor.row} + 1) * geometry.BytesPerLine() - 1;
        return To(geometry.OffsetToCell(static_cast<std::int32_t>(std::min<std::int64_t>(rowEnd, size - 1)),
                                        charPane));
    }
    case EditorCommand::Left:
        if (charPane)
            return To(geometry.OffsetToCell(std::max(d - 1, 0), true));
        if (secondNibble)
            return To({cursor.col - 1, cursor.row});
        if (d == 0)
            return kNoMove;
        {
            // OffsetToCell returns the first nibble column, so 1 is added to land on the second.
            // From column 2 of row 1, at 16 bytes per line, the cursor goes to column 33 of row 0.
            const GridCell previous = geometry.OffsetToCell(d - 1, false);
            return To({previous.col + 1, previous.row});
        }
    case EditorCommand::Right:
        if (charPane)
            return To(geometry.OffsetToCell(std::min(d + 1, size - 1), true));
        // The first nibble steps within the same byte; only the second one goes on to the next
        // byte, if there is one.
        if (!secondNibble)
            return To({cursor.col + 1, cursor.row});
        if (d + 1 < size)
            return To(geometry.OffsetToCell(d + 1, false));
        return kNoMove;
    case EditorCommand::RowLastCharacter:
        return To({view.colCount - 1, cursor.row});
    case EditorCommand::Down:
        return cursor.row + 1 <= lastRow ? To({cursor.col, cursor.row + 1}) : kNoMove;
    case EditorCommand::Up:
        return cursor.row >= 1 ? To({cursor.col, cursor.row - 1}) : kNoMove;
    case EditorCommand::SwitchPane:
        // The same byte in the other pane.
        if (size <= 0)
            return kNoMove;
        // Both nibbles lead to the same character, so switching there and back from a second
        // nibble ends on the first.
        return To({geometry.GetTwinColumn(cursor.col).col, cursor.row});
    default:
        // Editing and marker commands end here, as do ColumnsLeft and ScrollRow.
        return std::nullopt;
    }
}

std::optional<NavigationMove> NavigationMoveFor(vk::Code key, ShiftState shift, GridCell cursor,
                                                const GridGeometry &geometry, std::int32_t size,
                                                const GridView &view)
{
    const std::optional<EditorCommand> command = EditorCommandFor(key, shift);
    if (!command)
        return std::nullopt;
    return NavigationMoveFor(*command, cursor, geometry, size, view);
}

} // namespace quorvane
