/*
 * Keeps the edits in one vector split by a position: steps before it can be undone, steps from it
 * on redone. Recording cuts off the redo part first, and units are found by following the join
 * flags outward from the position.
 */
#include "hexeditor/document/edit_history.h"

#include <utility>

namespace quorvane {

void EditHistory::Clear()
{
    m_steps.clear();
    m_position = 0;
    m_savedAt = 0;
}

void EditHistory::DropRedo()
{
    // Saved at 3 and undone back to 1, the saved state lies in the part cut off here, so its mark
    // must go too.
    if (m_savedAt && *m_savedAt > m_position)
        m_savedAt.reset();
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_position), m_steps.end());
}

void EditHistory::Record(EditStep step, bool joinPrevious)
{
    // Worked out before DropRedo, after which CanRedo would be false and hide that steps were
    // undone.
    step.joinsPrevious = joinPrevious && m_position > 0 && !CanRedo() && !AtSavedState();
    DropRedo();
    m_steps.push_back(std::move(step));
    m_position = m_steps.size();
}

std::size_t EditHistory::UnitStart() const
{
    // Three steps with the last two joined: from position 3, start falls to 1 and the unit begins
    // at 0.
    std::size_t start = m_position;
    while (start > 0 && m_steps[start - 1].joinsPrevious)
        --start;
    return start > 0 ? start - 1 : 0;
}

std::size_t EditHistory::UnitEnd() const
{
    if (m_position == m_steps.size())
        return m_position;
    std::size_t end = m_position + 1;
    while (end < m_steps.size() && m_steps[end].joinsPrevious)
        ++end;
    return end;
}

std::span<const EditStep> EditHistory::UnitToUndo() const
{
    return std::span(m_steps).subspan(UnitStart(), m_position - UnitStart());
}

std::span<const EditStep> EditHistory::UnitToRedo() const
{
    return std::span(m_steps).subspan(m_position, UnitEnd() - m_position);
}

EditStep *EditHistory::Latest()
{
    return m_steps.empty() || m_position != m_steps.size() ? nullptr : &m_steps.back();
}

std::int64_t EditHistory::KeptEnd() const
{
    if (m_position == 0)
        return 0;
    const KeptBytes &last = m_steps[m_position - 1].inserted;
    return last.at + last.count;
}

} // namespace quorvane
