#include "hexeditor/pattern_scanner.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string.h>

namespace quorvane {

namespace {

[[nodiscard]] bool AcceptsOne(const ByteSet &set)
{
    return set.count() == 1;
}

[[nodiscard]] std::uint8_t OnlyValue(const ByteSet &set)
{
    std::size_t value = 0;
    while (!set[value])
        ++value;
    return static_cast<std::uint8_t>(value);
}

} // namespace

PatternScanner::PatternScanner(const BytePattern &pattern, ScanMethod method) : m_pattern(pattern), m_method(method)
{
    const auto &positions = pattern.Positions();
    if (positions.empty() || std::ranges::any_of(positions, [](const ByteSet &s) { return s.none(); }))
        return;

    std::size_t runLength = 0;
    for (std::size_t i = 0; i < positions.size();) {
        if (!AcceptsOne(positions[i])) {
            ++i;
            continue;
        }
        const auto runEnd =
            std::find_if_not(positions.begin() + static_cast<std::ptrdiff_t>(i), positions.end(), AcceptsOne);
        const auto length = static_cast<std::size_t>(runEnd - positions.begin()) - i;
        if (length > runLength) {
            m_anchorStart = i;
            runLength = length;
        }
        i += length;
    }
    std::size_t skipFrom = 0;
    std::size_t skipTo = 0;
    if (runLength > 0) {
        m_kind = Kind::Anchor;
        m_anchor.resize(runLength);
        const auto run = positions.begin() + static_cast<std::ptrdiff_t>(m_anchorStart);
        std::transform(run, run + static_cast<std::ptrdiff_t>(runLength), m_anchor.begin(), OnlyValue);
        skipFrom = m_anchorStart;
        skipTo = m_anchorStart + runLength;
    } else {
        // No position names a single value: walk the buffer on the one that
        // lets the fewest bytes through.
        const auto rarest = std::ranges::min_element(positions, {}, [](const ByteSet &s) { return s.count(); });
        if (rarest->all()) {
            m_kind = Kind::Anything;
            return;
        }
        m_kind = Kind::Position;
        m_position = static_cast<std::size_t>(rarest - positions.begin());
        for (std::size_t b = 0; b < 256; ++b)
            m_accepts[b] = (*rarest)[b];
        skipFrom = m_position;
        skipTo = m_position + 1;
        ChooseFilters();
    }
    // A byte that fails the narrowest position ends the check soonest.
    for (std::size_t i = 0; i < positions.size(); ++i)
        if ((i < skipFrom || i >= skipTo) && !positions[i].all())
            m_checks.push_back(i);
    std::ranges::stable_sort(m_checks, {}, [&](std::size_t i) { return positions[i].count(); });
}

PatternScanner::~PatternScanner() = default;

std::size_t PatternScanner::First(const std::uint8_t *buffer, std::size_t lo, std::size_t hi)
{
    Pass pass = Begin(buffer, lo, hi);
    return Next(pass);
}

std::size_t PatternScanner::Last(const std::uint8_t *buffer, std::size_t lo, std::size_t hi)
{
    if (m_kind == Kind::Anything)
        return lo < hi ? hi - 1 : hi;
    std::size_t found = hi;
    Scan(buffer, lo, hi, [&](std::size_t p) {
        found = p;
        return true;
    });
    return found;
}

PatternScanner::Pass PatternScanner::Begin(const std::uint8_t *buffer, std::size_t lo, std::size_t hi)
{
    Pass pass;
    pass.buffer = buffer;
    lo = std::min(lo, hi);
    pass.lo = lo;
    pass.hi = hi;
    pass.at = lo;
    pass.blockEnd = lo;
    pass.bitParallel = m_method == ScanMethod::BitParallel;
    pass.fed = lo;
    if (pass.bitParallel && !m_matcher)
        m_matcher = std::make_unique<ShiftAndMatcher>(m_pattern.Positions());
    if (pass.bitParallel)
        m_matcher->Reset();
    return pass;
}

std::size_t PatternScanner::Next(Pass &pass)
{
    switch (m_kind) {
    case Kind::Never:
        return pass.hi;
    case Kind::Anything:
        return pass.at < pass.hi ? pass.at++ : pass.hi;
    case Kind::Anchor:
    case Kind::Position:
        break;
    }
    if (!pass.bitParallel) {
        const std::size_t found = m_kind == Kind::Anchor ? NextByAnchor(pass) : NextByPosition(pass);
        if (!pass.bitParallel)
            return found;
        // The checks cost too much: the matcher takes over from the first
        // start not yet decided on.
        if (!m_matcher)
            m_matcher = std::make_unique<ShiftAndMatcher>(m_pattern.Positions());
        m_matcher->Reset();
        pass.fed = pass.at;
    }
    return NextBitParallel(pass);
}

bool PatternScanner::OverBudget(const Pass &pass) const
{
    // Room for a few whole checks first, so that a long pattern found now
    // and then never leaves the quick tests.
    return m_method == ScanMethod::Adaptive &&
           pass.spent > kChecksPerByte * (pass.at - pass.lo) + 4 * m_pattern.Length();
}

bool PatternScanner::RestMatches(const std::uint8_t *start, std::size_t &spent) const
{
    const auto &positions = m_pattern.Positions();
    for (std::size_t k = 0; k < m_checks.size(); ++k) {
        const std::size_t i = m_checks[k];
        if (!positions[i][start[i]]) {
            spent += k + 1;
            return false;
        }
    }
    spent += m_checks.size();
    return true;
}

std::size_t PatternScanner::NextByAnchor(Pass &pass) const
{
    const std::size_t offset = m_anchorStart;
    const std::size_t length = m_anchor.size();
    const std::uint8_t *const anchor = m_anchor.data();
    while (pass.at < pass.hi) {
        if (OverBudget(pass)) {
            pass.bitParallel = true;
            return pass.hi;
        }
        const std::uint8_t *const from = pass.buffer + pass.at + offset;
        std::size_t start = pass.at;
        // Right behind a copy of the anchor, as in a run of one value, the
        // next copy is checked in place: memmem's setup would cost more.
        const bool inPlace = pass.anchorBefore && std::memcmp(from, anchor, length) == 0;
        pass.spent += pass.anchorBefore ? length : 0;
        if (!inPlace) {
            // Anchor copies for starts at..hi-1 lie in [at + offset, hi - 1 + offset + length).
            const std::uint8_t *const end = pass.buffer + pass.hi + offset + length - 1;
            const auto *found =
                static_cast<const std::uint8_t *>(::memmem(from, static_cast<std::size_t>(end - from), anchor, length));
            if (found == nullptr) {
                pass.at = pass.hi;
                return pass.hi;
            }
            start = static_cast<std::size_t>(found - offset - pass.buffer);
            pass.spent += length;
        }
        pass.anchorBefore = true;
        pass.at = start + 1;
        if (RestMatches(pass.buffer + start, pass.spent))
            return start;
    }
    return pass.hi;
}

std::size_t PatternScanner::NextByPosition(Pass &pass) const
{
    // Four blocks at a time pay for one test of the result.
    constexpr std::size_t kWide = 4 * kLanes;
    const std::uint8_t *const walked = pass.buffer + m_position;
    while (pass.at < pass.hi) {
        if (OverBudget(pass)) {
            pass.bitParallel = true;
            return pass.hi;
        }
        if (pass.at >= pass.blockEnd) {
            const std::size_t left = pass.hi - pass.at;
            if (m_filterCount > 0 && left >= kWide) {
                if (!BlocksMayMatch<4>(pass.buffer + pass.at)) {
                    pass.at += kWide;
                    continue;
                }
                pass.blockEnd = pass.at + kWide;
            } else if (m_filterCount > 0 && left >= kLanes) {
                if (!BlocksMayMatch<1>(pass.buffer + pass.at)) {
                    pass.at += kLanes;
                    continue;
                }
                pass.blockEnd = pass.at + kLanes;
            } else {
                pass.blockEnd = pass.hi;
            }
        }
        const std::size_t p = pass.at++;
        if (m_accepts[walked[p]] && RestMatches(pass.buffer + p, pass.spent))
            return p;
    }
    return pass.hi;
}

std::size_t PatternScanner::NextBitParallel(Pass &pass)
{
    if (pass.at >= pass.hi)
        return pass.hi;
    const std::size_t length = m_pattern.Length();
    // The last byte of a match that starts at hi - 1.
    const std::size_t stop = pass.hi + length - 1;
    const std::optional<std::size_t> end = m_matcher->Feed(pass.buffer, pass.fed, stop);
    if (!end) {
        pass.fed = stop;
        pass.at = pass.hi;
        return pass.hi;
    }
    pass.fed = *end;
    const std::size_t start = *end - length;
    pass.at = start + 1;
    return start;
}

// A text searched without regard to case has no single-value position, and
// a byte-by-byte walk runs at a fraction of memmem's speed. Where the
// narrowest positions accept few values, blocks of starts are first tested
// all at once on up to two of them, with the compiler's vectors.
void PatternScanner::ChooseFilters()
{
    const auto &positions = m_pattern.Positions();
    std::vector<std::size_t> order(positions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return positions[i].count(); });
    for (const std::size_t i : order) {
        if (m_filterCount == m_filters.size() || positions[i].count() > kFilterValues)
            break;
        Filter &filter = m_filters[m_filterCount++];
        filter.position = i;
        for (std::size_t b = 0; b < 256; ++b)
            if (positions[i][b])
                filter.values[filter.count++] = static_cast<std::uint8_t>(b);
    }
}

// The lanes of the kLanes starts from `start` on that pass the filters.
PatternScanner::Lanes PatternScanner::Passing(const std::uint8_t *start) const
{
    Lanes passing;
    std::memset(&passing, 0xFF, sizeof passing);
    for (std::size_t f = 0; f < m_filterCount; ++f) {
        Lanes bytes;
        std::memcpy(&bytes, start + m_filters[f].position, sizeof bytes);
        Lanes accepted = bytes == m_filters[f].values[0];
        for (std::size_t v = 1; v < m_filters[f].count; ++v)
            accepted |= bytes == m_filters[f].values[v];
        passing &= accepted;
    }
    return passing;
}

// Whether any of the `blocks` times kLanes starts from `start` on can pass
// the filters.
template <std::size_t blocks>
bool PatternScanner::BlocksMayMatch(const std::uint8_t *start) const
{
    Lanes passing = Passing(start);
    for (std::size_t b = 1; b < blocks; ++b)
        passing |= Passing(start + b * kLanes);
    std::uint64_t halves[2];
    std::memcpy(halves, &passing, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

} // namespace quorvane
