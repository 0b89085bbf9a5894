#pragma once

// The history of accepted edits, for undo and redo. Each step names where
// the edit happened, the bytes it took away and the bytes it put there, the
// change marks it disturbed, and where the editor's cursor and selection
// stood before and after it. Steps form units, what one undo or redo takes
// back or makes again: a step on its own, or a run of steps joined to the
// one before them (the characters of one run of typing). No unit reaches
// across the state last saved. The bytes themselves are not held here: the
// document store keeps them in a private file of its own and a step only
// says where (KeptBytes), so a step costs the same small memory whether it
// removed one byte or a million.

#include "hexeditor/view/selection.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvane {

// Where the cursor and selection stood: the cursor's byte, its pane and,
// in the hex pane, its nibble column.
struct EditView {
    std::int32_t cursor = 0;
    bool charPane = false;
    bool secondNibble = false;
    SelectionFields selection{-1, -1, -1};

    friend bool operator==(const EditView &, const EditView &) = default;
};

// A run of bytes in the store's history file.
struct KeptBytes {
    std::int64_t at = 0;
    std::int32_t count = 0;
};

struct EditStep {
    std::int32_t offset = 0;
    KeptBytes removed;  // the bytes at offset before the edit
    KeptBytes inserted; // the bytes at offset after it
    // An overwrite touches the marks of the bytes it overwrites only; every
    // other edit may cut the marks from offset on, so those are kept whole.
    // Either way the positions of the set ones, before and after.
    bool wholeTail = false;
    std::vector<std::int32_t> marksBefore;
    std::vector<std::int32_t> marksAfter;
    EditView viewBefore;
    EditView viewAfter;
    // Undone and redone together with the step before it.
    bool joinsPrevious = false;

    [[nodiscard]] bool ChangesSize() const { return removed.count != inserted.count; }
};

class EditHistory {
public:
    // Forgets every step; the present document is the saved one.
    void Clear();
    // Drops the steps that could be redone: a new edit starts from here.
    void DropRedo();
    // Adds a step at the present position (after DropRedo). With
    // joinPrevious it joins the unit of the step before it, unless there is
    // none, steps were undone since (they are dropped now) or the present
    // state is the saved one: a unit never spans a save.
    void Record(EditStep step, bool joinPrevious = false);
    // The step recorded last, while its edit is finishing; null when none.
    [[nodiscard]] EditStep *Latest();

    [[nodiscard]] bool CanUndo() const { return m_position > 0; }
    [[nodiscard]] bool CanRedo() const { return m_position < m_steps.size(); }
    [[nodiscard]] const EditStep &StepToUndo() const { return m_steps[m_position - 1]; }
    [[nodiscard]] const EditStep &StepToRedo() const { return m_steps[m_position]; }
    // Where one undo and one redo take the position: the start of the unit
    // that ends here, the end of the one that starts here.
    [[nodiscard]] std::size_t UnitStart() const;
    [[nodiscard]] std::size_t UnitEnd() const;
    // The steps of those units, in the order they were made.
    [[nodiscard]] std::span<const EditStep> UnitToUndo() const;
    [[nodiscard]] std::span<const EditStep> UnitToRedo() const;
    void StepBack() { --m_position; }
    void StepForward() { ++m_position; }

    // The present state is the one on disk now.
    void MarkSaved() { m_savedAt = m_position; }
    // No state of the history is on disk (a recovered document): undo and
    // redo never reach a saved state until the next save.
    void ForgetSavedState() { m_savedAt.reset(); }
    // Whether undo and redo have come back to the state of the last load
    // or save.
    [[nodiscard]] bool AtSavedState() const { return m_savedAt == m_position; }

    // Where the bytes of the steps up to the present position end in the
    // history file; later bytes belong to steps that can no longer return.
    [[nodiscard]] std::int64_t KeptEnd() const;
    [[nodiscard]] std::size_t StepCount() const { return m_steps.size(); }
    [[nodiscard]] std::size_t Position() const { return m_position; }

private:
    std::vector<EditStep> m_steps;
    std::size_t m_position = 0;
    // Nothing once the saved state was undone and then edited past.
    std::optional<std::size_t> m_savedAt = 0;
};

} // namespace quorvane
