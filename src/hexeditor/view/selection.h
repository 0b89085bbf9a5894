#pragma once
// The rules of the cursor and the selection that do not depend on the grid
// control: which cell a cursor move may reach, how a selection grows from
// its anchor, and what SelStart, SelEnd and friends report.
//
// A selection is the bytes FSelFirst to FSelLast, both included, begun at
// FSelAnchor; FSelAnchor -1 means nothing is selected. In the insert state
// the moving end can come back onto the anchor, which leaves FSelLast one
// below FSelFirst: an empty selection that keeps its anchor, so that moving
// on selects from the same starting position again. It selects no byte and
// reads like no selection at all.

#include "hexeditor/view/grid_geometry.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quorvane {

struct SelectionFields {
    std::int32_t FSelFirst = -1;
    std::int32_t FSelAnchor = -1;
    std::int32_t FSelLast = -1;

    friend bool operator==(const SelectionFields &, const SelectionFields &) = default;
};

// Offsets from..to, both included, whose rows need repainting.
struct OffsetSpan {
    std::int32_t from = 0;
    std::int32_t to = 0;

    friend bool operator==(const OffsetSpan &, const OffsetSpan &) = default;
};

struct SelectionStep {
    SelectionFields fields;
    std::array<OffsetSpan, 2> repaint{};
    int repaintCount = 0;
};

// At least one byte is selected.
[[nodiscard]] bool HasSelection(const SelectionFields &s);
[[nodiscard]] bool IsSelected(const SelectionFields &s, std::int32_t offset);
[[nodiscard]] std::int32_t SelLength(const SelectionFields &s);
// The end at which the selection began, or the cursor's offset without one.
[[nodiscard]] std::int32_t SelStartOf(const SelectionFields &s, std::int32_t cursorOffset);
// The selection's other end, or the cursor's offset without one.
[[nodiscard]] std::int32_t SelEndOf(const SelectionFields &s, std::int32_t cursorOffset);

// A cursor move from the byte at OldOffset to the byte at NewOffset in the
// selecting state: starts a selection at OldOffset or moves its free end.
// In the insert state the cursor stands before the byte it shows.
[[nodiscard]] SelectionStep ExtendSelection(const SelectionFields &s, std::int32_t oldOffset,
                                            std::int32_t newOffset, bool insertMode);

// The cursor's offset limited to 0 .. max(0, size - 1).
[[nodiscard]] std::int32_t ClampCursorPos(std::int32_t offset, std::int32_t size);

// Where Seek puts the cursor, or nothing when it fails: Origin 0 counts from
// the start, 1 from the cursor, 2 from the last byte; any other origin means
// the cursor's own offset.
[[nodiscard]] std::optional<std::int32_t> SeekTarget(std::int32_t offset, std::int32_t origin, bool strict,
                                                     std::int32_t cursorPos, std::int32_t size);

// What the selection filter decides for a cell that is to become current:
// allowed or not, and the cell to move to instead of a refused one.
struct FilterDecision {
    bool allow = false;
    std::optional<GridCell> redirect;

    friend bool operator==(const FilterDecision &, const FilterDecision &) = default;
};

// Keeps the cursor on the document's bytes. Cells after the last byte send
// the cursor to the last byte in the pane it is in; the separator column is
// refused, and under the held left button it gives the last hex column of
// its row instead (or the last byte when that row is short). An empty
// document allows only its first hex cell.
[[nodiscard]] FilterDecision FilterCell(const GridGeometry &geometry, std::int32_t size, GridCell target,
                                        bool cursorInCharPane, bool leftButtonHeld);

} // namespace quorvane
