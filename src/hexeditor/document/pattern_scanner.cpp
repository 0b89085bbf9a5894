#include "hexeditor/document/pattern_scanner.h"

#include <algorithm>
#include <cstdint>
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

PatternScanner::PatternScanner(const BytePattern &pattern, ScanMethod method)
    : m_pattern(pattern), m_method(method),
      // Room for a few whole checks first, so that a long pattern found now
      // and then never leaves the quick tests.
      m_checksAhead(method == ScanMethod::Adaptive ? 4 * pattern.Length() : SIZE_MAX)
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
        m_anchorOneValue = std::ranges::count(m_anchor, m_anchor.front()) == std::ssize(m_anchor);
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
    std::size_t first = hi;
    return Collect(pass, std::span(&first, 1)) == 1 ? first : hi;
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

std::size_t PatternScanner::Collect(Pass &pass, std::span<std::size_t> out)
{
    std::size_t count = 0;
    switch (m_kind) {
    case Kind::Never:
        return 0;
    case Kind::Anything:
        for (; count < out.size() && pass.at < pass.hi; ++count)
            out[count] = pass.at++;
        return count;
    case Kind::Anchor:
    case Kind::Position:
        break;
    }
    while (count < out.size() && pass.at < pass.hi) {
        if (pass.bitParallel) {
            count = CollectBitParallel(pass, out, count);
            continue;
        }
        count = m_kind == Kind::Anchor ? CollectByAnchor(pass, out, count) : CollectByPosition(pass, out, count);
        if (pass.bitParallel) {
            // The checks cost too much: the matcher takes over from the
            // first start not yet decided on.
            if (!m_matcher)
                m_matcher = std::make_unique<ShiftAndMatcher>(m_pattern.Positions());
            m_matcher->Reset();
            pass.fed = pass.at;
        }
    }
    return count;
}

bool PatternScanner::OverBudget(std::size_t lo, std::size_t at, std::size_t spent) const
{
    return spent > m_checksAhead && spent - m_checksAhead > kChecksPerByte * (at - lo);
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

// The lanes of the kLanes starts from `start` on that pass the filters.
inline PatternScanner::Lanes PatternScanner::Passing(const std::uint8_t *start) const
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
inline bool PatternScanner::BlocksMayMatch(const std::uint8_t *start) const
{
    Lanes passing = Passing(start);
    for (std::size_t b = 1; b < blocks; ++b)
        passing |= Passing(start + b * kLanes);
    std::uint64_t halves[2];
    std::memcpy(halves, &passing, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

std::size_t PatternScanner::CollectByAnchor(Pass &pass, std::span<std::size_t> out, std::size_t count) const
{
    const std::size_t offset = m_anchorStart;
    const std::size_t length = m_anchor.size();
    const std::uint8_t *const anchor = m_anchor.data();
    const bool exact = m_checks.empty();
    const bool oneValue = m_anchorOneValue;
    // Kept in registers while the loop runs: the writes to `out` could
    // otherwise be the pass's own fields, for all the compiler knows.
    const std::uint8_t *const buffer = pass.buffer;
    const std::size_t lo = pass.lo;
    const std::size_t hi = pass.hi;
    std::size_t *const found = out.data();
    const std::size_t wanted = out.size();
    std::size_t at = pass.at;
    std::size_t spent = pass.spent;
    bool anchorBefore = pass.anchorBefore;
    while (count < wanted && at < hi) {
        if (OverBudget(lo, at, spent)) {
            pass.bitParallel = true;
            break;
        }
        if (anchorBefore && oneValue && exact) {
            // Erased flash searched for FF FF FF FF: in a run of the value
            // every start matches, as its last byte alone tells.
            const std::uint8_t *const last = buffer + offset + length - 1;
            const std::size_t from = at;
            while (count < wanted && at < hi && last[at] == anchor[0])
                found[count++] = at++;
            spent += at - from;
            anchorBefore = count == wanted || at == hi;
            continue;
        }
        const std::uint8_t *const from = buffer + at + offset;
        std::size_t start = at;
        // Right behind a copy of the anchor, as in a run of one value, the
        // next copy is checked in place: memmem's setup would cost more.
        // An anchor of one value repeated needs only its last byte checked.
        bool inPlace = false;
        if (anchorBefore) {
            inPlace = oneValue ? from[length - 1] == anchor[0] : std::memcmp(from, anchor, length) == 0;
            spent += oneValue ? 1 : length;
        }
        if (!inPlace) {
            // Anchor copies for starts at..hi-1 lie in [at + offset, hi - 1 + offset + length).
            const std::uint8_t *const end = buffer + hi + offset + length - 1;
            const auto *copy =
                static_cast<const std::uint8_t *>(::memmem(from, static_cast<std::size_t>(end - from), anchor, length));
            if (copy == nullptr) {
                at = hi;
                break;
            }
            start = static_cast<std::size_t>(copy - offset - buffer);
            spent += length;
        }
        anchorBefore = true;
        at = start + 1;
        if (exact || RestMatches(buffer + start, spent))
            found[count++] = start;
    }
    pass.at = at;
    pass.spent = spent;
    pass.anchorBefore = anchorBefore;
    return count;
}

std::size_t PatternScanner::CollectByPosition(Pass &pass, std::span<std::size_t> out, std::size_t count) const
{
    // Four blocks at a time pay for one test of the result.
    constexpr std::size_t kWide = 4 * kLanes;
    const std::uint8_t *const buffer = pass.buffer;
    const std::uint8_t *const walked = buffer + m_position;
    const std::size_t lo = pass.lo;
    const std::size_t hi = pass.hi;
    std::size_t *const found = out.data();
    const std::size_t wanted = out.size();
    std::size_t at = pass.at;
    std::size_t spent = pass.spent;
    std::size_t blockEnd = pass.blockEnd;
    while (count < wanted && at < hi) {
        if (OverBudget(lo, at, spent)) {
            pass.bitParallel = true;
            break;
        }
        if (at >= blockEnd) {
            // Past the blocks none of whose starts can match, to the next
            // one whose starts are each looked at.
            blockEnd = hi;
            if (m_filterCount > 0) {
                while (hi - at >= kWide && !BlocksMayMatch<4>(buffer + at))
                    at += kWide;
                if (hi - at >= kWide) {
                    blockEnd = at + kWide;
                } else {
                    while (hi - at >= kLanes && !BlocksMayMatch<1>(buffer + at))
                        at += kLanes;
                    if (hi - at >= kLanes)
                        blockEnd = at + kLanes;
                }
            }
            if (at == hi)
                break;
        }
        const std::size_t p = at++;
        if (m_accepts[walked[p]] && RestMatches(buffer + p, spent))
            found[count++] = p;
    }
    pass.at = at;
    pass.spent = spent;
    pass.blockEnd = blockEnd;
    return count;
}

std::size_t PatternScanner::CollectBitParallel(Pass &pass, std::span<std::size_t> out, std::size_t count)
{
    const std::size_t length = m_pattern.Length();
    // The last byte of a match that starts at hi - 1.
    const std::size_t stop = pass.hi + length - 1;
    while (count < out.size() && pass.at < pass.hi) {
        const std::optional<std::size_t> end = m_matcher->Feed(pass.buffer, pass.fed, stop);
        if (!end) {
            pass.fed = stop;
            pass.at = pass.hi;
            return count;
        }
        pass.fed = *end;
        const std::size_t start = *end - length;
        pass.at = start + 1;
        out[count++] = start;
    }
    return count;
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

} // namespace quorvane
