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

std::optional<NavigationMove> NavigationMoveFor(vk::Code key, ShiftState shift, GridCell cursor,
                                                const GridGeometry &geometry, std::int32_t size,
                                                const GridView &view)
{
    const bool ctrl = shift.Has(ShiftFlag::Ctrl);
    const CellOffset at = geometry.CellToOffset(cursor.col, cursor.row);
    const std::int32_t d = at.offset;
    const bool charPane = at.inCharPane;
    const std::int32_t firstColumn = charPane ? geometry.FirstCharColumn() : GridGeometry::FirstHexColumn;
    const std::int32_t lastRow = view.rowCount - 1;
    const std::int32_t top = view.topRow;
    const std::int32_t page = view.visibleRows;
    const bool secondNibble = !charPane && (cursor.col - GridGeometry::FirstHexColumn) % 2 == 1;

    switch (key) {
    case vk::Prior:
        if (ctrl)
            return To({cursor.col, top});
        return NavigationMove{GridCell{cursor.col, std::max(0, cursor.row - page + 1)},
                              std::max(0, top - page + 1)};
    case vk::Next:
        if (ctrl)
            return To({cursor.col, std::min(lastRow, top + page - 1)});
        return NavigationMove{GridCell{cursor.col, std::min(lastRow, cursor.row + page - 1)},
                              std::min(std::max(0, view.rowCount - page), top + page - 1)};
    case vk::Home:
        if (ctrl)
            return To(geometry.OffsetToCell(0, charPane));
        return To({firstColumn, cursor.row});
    case vk::End: {
        if (ctrl)
            return To(geometry.OffsetToCell(size - 1, charPane));
        const std::int64_t rowEnd = (std::int64_t{cursor.row} + 1) * geometry.BytesPerLine() - 1;
        return To(geometry.OffsetToCell(static_cast<std::int32_t>(std::min<std::int64_t>(rowEnd, size - 1)),
                                        charPane));
    }
    case vk::Left:
        if (ctrl)
            return std::nullopt;
        if (charPane)
            return To(geometry.OffsetToCell(std::max(d - 1, 0), true));
        if (secondNibble)
            return To({cursor.col - 1, cursor.row});
        if (d == 0)
            return kNoMove;
        {
            const GridCell previous = geometry.OffsetToCell(d - 1, false);
            return To({previous.col + 1, previous.row});
        }
    case vk::Right:
        if (ctrl)
            return To({view.colCount - 1, cursor.row});
        if (charPane)
            return To(geometry.OffsetToCell(std::min(d + 1, size - 1), true));
        if (!secondNibble)
            return To({cursor.col + 1, cursor.row});
        if (d + 1 < size)
            return To(geometry.OffsetToCell(d + 1, false));
        return kNoMove;
    case vk::Down:
        if (ctrl)
            return std::nullopt;
        return cursor.row + 1 <= lastRow ? To({cursor.col, cursor.row + 1}) : kNoMove;
    case vk::Up:
        if (ctrl)
            return std::nullopt;
        return cursor.row >= 1 ? To({cursor.col, cursor.row - 1}) : kNoMove;
    case vk::KeyA + ('T' - 'A'):
        if (!ctrl)
            return std::nullopt;
        break;
    case vk::Tab:
        if (!(shift.Empty() || shift == ShiftState(ShiftFlag::Shift)))
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    // The pane switch: the same byte in the other pane.
    if (size <= 0)
        return kNoMove;
    return To({geometry.GetTwinColumn(cursor.col).col, cursor.row});
}

} // namespace quorvane
