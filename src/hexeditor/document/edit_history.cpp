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
    if (m_savedAt && *m_savedAt > m_position)
        m_savedAt.reset();
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_position), m_steps.end());
}

void EditHistory::Record(EditStep step)
{
    DropRedo();
    m_steps.push_back(std::move(step));
    m_position = m_steps.size();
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
