#pragma once
// Where the editor's navigation keys send the cursor: page, row, byte and
// pane moves, computed from the cursor cell, the document size and the
// view. The control then asks the grid to make the cell current, through
// the selection filter.

#include "hexeditor/view/editor_keys.h"
#include "hexeditor/view/grid_geometry.h"
#include "platform/posix/shift_state.h"
#include "platform/posix/virtual_key.h"

#include <cstdint>
#include <optional>

namespace quorvane {

struct GridView {
    std::int32_t topRow = 0;      // first visible row
    std::int32_t visibleRows = 1; // fully visible rows
    std::int32_t rowCount = 1;
    std::int32_t colCount = 0;
};

// A navigation key's effect: a cell to make current and, for Page Up and
// Page Down, the first visible row to show before. A key at the document's
// edge has no target but is still used.
struct NavigationMove {
    std::optional<GridCell> target;
    std::optional<std::int32_t> topRow;

    friend bool operator==(const NavigationMove &, const NavigationMove &) = default;
};

// The move of a navigation command, or nothing for a command that is none.
[[nodiscard]] std::optional<NavigationMove> NavigationMoveFor(EditorCommand command, GridCell cursor,
                                                              const GridGeometry &geometry, std::int32_t size,
                                                              const GridView &view);

// The move of a key with these modifiers, by the editor's key table; nothing
// when it is no navigation key.
[[nodiscard]] std::optional<NavigationMove> NavigationMoveFor(vk::Code key, ShiftState shift, GridCell cursor,
                                                              const GridGeometry &geometry, std::int32_t size,
                                                              const GridView &view);

} // namespace quorvane
