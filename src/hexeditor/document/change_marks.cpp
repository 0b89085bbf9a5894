/*
 * Stores a sparse bit set as a map from page number to a page of bits, with m_size as its logical
 * length. A position splits into page pos / kPageBits and bit pos % kPageBits, and an absent page
 * reads as clear. No bit at or past m_size stays set: Set raises the length and CutTo wipes what
 * lies beyond it. SetFrom and SetIn collect bits that RestoreFrom and RestoreIn can later put
 * back, so they must run before the change.
 */
#include "hexeditor/document/change_marks.h"

#include <algorithm>

namespace quorvane {

bool ChangeMarks::Test(std::int32_t pos) const
{
    if (pos < 0 || pos >= m_size)
        return false;
    const auto page = m_pages.find(pos / kPageBits);
    return page != m_pages.end() && page->second->test(static_cast<std::size_t>(pos % kPageBits));
}

void ChangeMarks::Set(std::int32_t pos)
{
    if (pos < 0)
        return;
    // Indexing the map inserts a null pointer for a new page, hence the allocation before use.
    // Position 70000 lands in page 1, bit 4464, and makes the length at least 70001.
    auto &page = m_pages[pos / kPageBits];
    if (!page)
        page = std::make_unique<Page>();
    page->set(static_cast<std::size_t>(pos % kPageBits));
    if (pos >= m_size)
        m_size = pos + 1;
}

void ChangeMarks::Reset(std::int32_t pos)
{
    if (pos < 0 || pos >= m_size)
        return;
    // The page stays in the map even when its last bit is cleared.
    const auto page = m_pages.find(pos / kPageBits);
    if (page != m_pages.end())
        page->second->reset(static_cast<std::size_t>(pos % kPageBits));
}

std::vector<std::int32_t> ChangeMarks::SetFrom(std::int32_t pos) const
{
    return SetIn(pos, m_size);
}

std::vector<std::int32_t> ChangeMarks::SetIn(std::int32_t from, std::int32_t to) const
{
    std::vector<std::int32_t> positions;
    from = std::max(from, 0);
    to = std::min(to, m_size);
    if (from >= to)
        return positions;
    // Since `to` is excluded, the last page is that of to - 1: with to = 65536 only page 0 is
    // visited. Absent pages cost nothing.
    for (auto page = m_pages.lower_bound(from / kPageBits); page != m_pages.end() && page->first <= (to - 1) / kPageBits;
         ++page) {
        if (page->second->none())
            continue;
        const std::int32_t base = page->first * kPageBits;
        const std::int32_t end = std::min(kPageBits, to - base);
        // Bounds are relative to the page. From 65530 to 65540, page 0 yields bits 65530 to 65535
        // and page 1 bits 0 to 3.
        for (std::int32_t bit = std::max(from - base, 0); bit < end; ++bit) {
            if (page->second->test(static_cast<std::size_t>(bit)))
                positions.push_back(base + bit);
        }
    }
    return positions;
}

void ChangeMarks::RestoreIn(std::int32_t from, std::int32_t to, const std::vector<std::int32_t> &positions)
{
    from = std::max(from, 0);
    const std::int32_t end = std::min(to, m_size);
    // An empty range is tested in the loop condition instead of returning early, because the given
    // positions must still be set below.
    for (auto page = m_pages.lower_bound(from / kPageBits); from < end && page != m_pages.end() &&
                                                            page->first <= (end - 1) / kPageBits;
         ++page) {
        const std::int32_t base = page->first * kPageBits;
        const std::int32_t last = std::min(kPageBits, end - base);
        for (std::int32_t bit = std::max(from - base, 0); bit < last; ++bit)
            page->second->reset(static_cast<std::size_t>(bit));
    }
    for (const std::int32_t position : positions)
        Set(position);
}

void ChangeMarks::RestoreFrom(std::int32_t pos, const std::vector<std::int32_t> &positions)
{
    // The length afterwards comes from the highest restored bit, so clear bits that once followed
    // it are not counted again.
    CutTo(pos);
    for (const std::int32_t position : positions)
        Set(position);
}

void ChangeMarks::CutTo(std::int32_t count)
{
    if (count < 0)
        count = 0;
    if (count >= m_size)
        return;
    m_size = count;
    // Pages wholly beyond the cut go; the page it falls in loses its bits
    // from the cut on, so growing again shows them clear.
    m_pages.erase(m_pages.lower_bound((count + kPageBits - 1) / kPageBits), m_pages.end());
    // On a page border nothing is left to trim, as the erase took every page from the cut on.
    // Otherwise the shifted mask keeps the low bits: for 70000, a shift by 61072 leaves 4464 ones.
    if (count % kPageBits != 0) {
        const auto page = m_pages.find(count / kPageBits);
        if (page != m_pages.end()) {
            Page kept;
            kept.set();
            kept >>= static_cast<std::size_t>(kPageBits - count % kPageBits);
            *page->second &= kept;
        }
    }
}

void ChangeMarks::Clear()
{
    m_pages.clear();
    m_size = 0;
}

} // namespace quorvane
