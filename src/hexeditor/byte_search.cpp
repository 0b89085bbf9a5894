#include "hexeditor/byte_search.h"

#include "platform/posix/code_pages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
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

BytePattern::BytePattern(std::vector<ByteSet> positions) : m_positions(std::move(positions))
{
    std::size_t bestStart = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < m_positions.size();) {
        if (!AcceptsOne(m_positions[i])) {
            ++i;
            continue;
        }
        const auto runEnd =
            std::find_if_not(m_positions.begin() + static_cast<std::ptrdiff_t>(i), m_positions.end(), AcceptsOne);
        const auto length = static_cast<std::size_t>(runEnd - m_positions.begin()) - i;
        if (length > bestLength) {
            bestStart = i;
            bestLength = length;
        }
        i += length;
    }
    m_anchorStart = bestStart;
    m_anchor.resize(bestLength);
    std::transform(m_positions.begin() + static_cast<std::ptrdiff_t>(bestStart),
                   m_positions.begin() + static_cast<std::ptrdiff_t>(bestStart + bestLength), m_anchor.begin(),
                   OnlyValue);
}

bool BytePattern::MatchesAt(std::span<const std::uint8_t> bytes) const
{
    if (bytes.size() < m_positions.size())
        return false;
    return std::equal(m_positions.begin(), m_positions.end(), bytes.begin(),
                      [](const ByteSet &set, std::uint8_t b) { return set[b]; });
}

// Finds match starts inside one buffer. The buffer always holds the whole
// pattern length behind every start it is asked about, so no check here
// needs to look past its end.
class PatternScanner {
public:
    explicit PatternScanner(const BytePattern &pattern) : m_pattern(pattern)
    {
        const auto &positions = pattern.m_positions;
        if (positions.empty() || std::ranges::any_of(positions, [](const ByteSet &s) { return s.none(); })) {
            m_kind = Kind::Never;
            return;
        }
        if (!pattern.m_anchor.empty()) {
            m_kind = Kind::Anchor;
            m_exact = pattern.m_anchor.size() == positions.size();
            return;
        }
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
        ChooseFilters();
    }

    // Calls `hit` with each match start in [lo, hi) of `buffer`, ascending,
    // until it returns false.
    template <typename Hit>
    void Scan(const std::uint8_t *buffer, std::size_t lo, std::size_t hi, Hit &&hit) const
    {
        if (lo >= hi)
            return;
        switch (m_kind) {
        case Kind::Never:
            return;
        case Kind::Anything:
            for (std::size_t p = lo; p < hi; ++p)
                if (!hit(p))
                    return;
            return;
        case Kind::Anchor:
            ScanAnchor(buffer, lo, hi, hit);
            return;
        case Kind::Position:
            ScanPosition(buffer, lo, hi, hit);
            return;
        }
    }

    // The lowest match start in [lo, hi), or hi.
    [[nodiscard]] std::size_t First(const std::uint8_t *buffer, std::size_t lo, std::size_t hi) const
    {
        std::size_t found = hi;
        Scan(buffer, lo, hi, [&](std::size_t p) {
            found = p;
            return false;
        });
        return found;
    }

    // The highest match start in [lo, hi), or hi.
    [[nodiscard]] std::size_t Last(const std::uint8_t *buffer, std::size_t lo, std::size_t hi) const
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

private:
    enum class Kind { Never, Anything, Anchor, Position };

    // The positions outside the anchor, or all positions, at `start`.
    [[nodiscard]] bool RestMatches(const std::uint8_t *start, std::size_t skipFrom, std::size_t skipTo) const
    {
        const auto &positions = m_pattern.m_positions;
        for (std::size_t i = 0; i < skipFrom; ++i)
            if (!positions[i][start[i]])
                return false;
        for (std::size_t i = skipTo; i < positions.size(); ++i)
            if (!positions[i][start[i]])
                return false;
        return true;
    }

    template <typename Hit>
    void ScanAnchor(const std::uint8_t *buffer, std::size_t lo, std::size_t hi, Hit &hit) const
    {
        const std::size_t offset = m_pattern.m_anchorStart;
        const std::size_t length = m_pattern.m_anchor.size();
        const std::uint8_t *anchor = m_pattern.m_anchor.data();
        // Anchor copies for starts lo..hi-1 lie in [lo + offset, hi - 1 + offset + length).
        const std::uint8_t *from = buffer + lo + offset;
        const std::uint8_t *const end = buffer + hi + offset + length - 1;
        const std::uint8_t *at = nullptr;
        while (from < end) {
            // Right behind a hit, as in a run of one value, the next copy is
            // checked in place: memmem's setup would cost more than the check.
            if (at != nullptr && static_cast<std::size_t>(end - from) >= length &&
                std::memcmp(from, anchor, length) == 0) {
                at = from;
            } else {
                at = static_cast<const std::uint8_t *>(
                    ::memmem(from, static_cast<std::size_t>(end - from), anchor, length));
                if (at == nullptr)
                    return;
            }
            const std::uint8_t *start = at - offset;
            if ((m_exact || RestMatches(start, offset, offset + length)) &&
                !hit(static_cast<std::size_t>(start - buffer)))
                return;
            from = at + 1;
        }
    }

    // A text searched without regard to case has no single-value position,
    // and a byte-by-byte walk runs at a fraction of memmem's speed. Where
    // the narrowest positions accept few values, blocks of starts are first
    // tested all at once on up to two of them, with the compiler's vectors.
    static constexpr std::size_t kLanes = 16;
    static constexpr std::size_t kFilterValues = 4;
    using Lanes = std::uint8_t __attribute__((vector_size(kLanes)));

    struct Filter {
        std::size_t position = 0;
        std::size_t count = 0;
        std::array<std::uint8_t, kFilterValues> values{};
    };

    void ChooseFilters()
    {
        const auto &positions = m_pattern.m_positions;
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
    [[nodiscard]] Lanes Passing(const std::uint8_t *start) const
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

    // Whether any of the `blocks` times kLanes starts from `start` on can
    // pass the filters.
    template <std::size_t blocks>
    [[nodiscard]] bool BlocksMayMatch(const std::uint8_t *start) const
    {
        Lanes passing = Passing(start);
        for (std::size_t b = 1; b < blocks; ++b)
            passing |= Passing(start + b * kLanes);
        std::uint64_t halves[2];
        std::memcpy(halves, &passing, sizeof halves);
        return (halves[0] | halves[1]) != 0;
    }

    template <typename Hit>
    void ScanPosition(const std::uint8_t *buffer, std::size_t lo, std::size_t hi, Hit &hit) const
    {
        const std::uint8_t *const begin = buffer + m_position;
        std::size_t p = lo;
        if (m_filterCount > 0) {
            // Four blocks at a time pay for one test of the result.
            constexpr std::size_t kWide = 4 * kLanes;
            for (; hi - p >= kWide; p += kWide) {
                if (!BlocksMayMatch<4>(buffer + p))
                    continue;
                for (std::size_t q = p; q < p + kWide; ++q)
                    if (m_accepts[begin[q]] && RestMatches(buffer + q, 0, 0) && !hit(q))
                        return;
            }
            for (; hi - p >= kLanes; p += kLanes) {
                if (!BlocksMayMatch<1>(buffer + p))
                    continue;
                for (std::size_t q = p; q < p + kLanes; ++q)
                    if (m_accepts[begin[q]] && RestMatches(buffer + q, 0, 0) && !hit(q))
                        return;
            }
        }
        for (; p < hi; ++p) {
            if (m_accepts[begin[p]] && RestMatches(buffer + p, 0, 0) && !hit(p))
                return;
        }
    }

    const BytePattern &m_pattern;
    Kind m_kind = Kind::Never;
    bool m_exact = false;
    std::size_t m_position = 0;
    std::array<bool, 256> m_accepts{};
    std::array<Filter, 2> m_filters{};
    std::size_t m_filterCount = 0;
};

namespace {

// The stretch of match starts one search leg covers, with the progress of
// the whole search (a wrapped find runs two legs under one total).
struct Leg {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

class ProgressTally {
public:
    ProgressTally(const SearchProgress &progress, std::int64_t total) : m_progress(progress), m_total(total) {}
    // False when the search is to stop.
    [[nodiscard]] bool Advance(std::int64_t starts)
    {
        m_done += starts;
        return !m_progress || m_progress(m_done, m_total);
    }

private:
    const SearchProgress &m_progress;
    std::int64_t m_total;
    std::int64_t m_done = 0;
};

// Match starts of the range that leave room for the whole pattern.
[[nodiscard]] Leg Clamp(std::int64_t size, std::size_t length, SearchRange range)
{
    const std::int64_t lastStart = size - static_cast<std::int64_t>(length);
    Leg leg{std::max<std::int64_t>(range.from, 0), std::min<std::int64_t>(range.to, lastStart + 1)};
    if (leg.to < leg.from)
        leg.to = leg.from;
    return leg;
}

[[nodiscard]] std::int64_t Starts(const Leg &leg)
{
    return leg.to - leg.from;
}

enum class Outcome { Done, Stopped, Cancelled };

// Reads the leg in chunks from its start; `onChunk` gets the buffer, the
// number of match starts it holds (from its first byte on) and its document
// offset, and returns false when it has what it wanted. The overlap is kept
// from one chunk to the next instead of read again.
template <typename OnChunk>
Outcome WalkForward(const ByteReader &read, std::size_t length, Leg leg, std::size_t chunk, ProgressTally &tally,
                    std::vector<std::uint8_t> &buffer, OnChunk &&onChunk)
{
    const std::size_t overlap = length - 1;
    std::int64_t start = leg.from;
    std::size_t held = 0; // overlap bytes already at the buffer's front
    while (start < leg.to) {
        const auto starts = static_cast<std::size_t>(std::min<std::int64_t>(leg.to - start, std::int64_t(chunk)));
        const std::size_t need = starts + overlap;
        if (buffer.size() < need)
            buffer.resize(need);
        read(buffer.data() + held, start + static_cast<std::int64_t>(held), need - held);
        const bool more = onChunk(buffer.data(), starts, start);
        if (!tally.Advance(static_cast<std::int64_t>(starts)))
            return Outcome::Cancelled;
        if (!more)
            return Outcome::Stopped;
        start += static_cast<std::int64_t>(starts);
        std::memmove(buffer.data(), buffer.data() + starts, overlap);
        held = overlap;
    }
    return Outcome::Done;
}

// The same from the leg's end towards its start.
template <typename OnChunk>
Outcome WalkBackward(const ByteReader &read, std::size_t length, Leg leg, std::size_t chunk, ProgressTally &tally,
                     std::vector<std::uint8_t> &buffer, OnChunk &&onChunk)
{
    const std::size_t overlap = length - 1;
    std::int64_t end = leg.to;
    bool holding = false; // the previous chunk's first overlap bytes are at the buffer's front
    while (end > leg.from) {
        const auto starts = static_cast<std::size_t>(std::min<std::int64_t>(end - leg.from, std::int64_t(chunk)));
        const std::int64_t start = end - static_cast<std::int64_t>(starts);
        const std::size_t need = starts + overlap;
        if (buffer.size() < need)
            buffer.resize(need);
        if (holding) {
            std::memmove(buffer.data() + starts, buffer.data(), overlap);
            read(buffer.data(), start, starts);
        } else {
            read(buffer.data(), start, need);
        }
        const bool more = onChunk(buffer.data(), starts, start);
        if (!tally.Advance(static_cast<std::int64_t>(starts)))
            return Outcome::Cancelled;
        if (!more)
            return Outcome::Stopped;
        end = start;
        holding = true;
    }
    return Outcome::Done;
}

// Buffer sizes are settled per search: one chunk plus the overlap.
[[nodiscard]] std::vector<std::uint8_t> ChunkBuffer(std::size_t chunk, std::size_t length, std::int64_t starts)
{
    std::vector<std::uint8_t> buffer;
    buffer.reserve(static_cast<std::size_t>(std::min<std::int64_t>(starts, std::int64_t(chunk))) + length - 1);
    return buffer;
}

[[nodiscard]] std::size_t ChunkOf(const SearchOptions &options)
{
    return std::max<std::size_t>(options.chunk, 1);
}

// One leg: its first match start forward, its last backward, with what
// ended the walk.
std::pair<std::optional<std::int64_t>, Outcome> FindInLeg(const ByteReader &read, const PatternScanner &scanner,
                                                          std::size_t length, Leg leg, std::size_t chunk,
                                                          ProgressTally &tally, std::vector<std::uint8_t> &buffer,
                                                          SearchDirection direction)
{
    const bool forward = direction == SearchDirection::Forward;
    std::optional<std::int64_t> found;
    const auto take = [&](const std::uint8_t *data, std::size_t starts, std::int64_t at) {
        const std::size_t p = forward ? scanner.First(data, 0, starts) : scanner.Last(data, 0, starts);
        if (p == starts)
            return true;
        found = at + static_cast<std::int64_t>(p);
        return false;
    };
    const Outcome outcome = forward ? WalkForward(read, length, leg, chunk, tally, buffer, take)
                                    : WalkBackward(read, length, leg, chunk, tally, buffer, take);
    if (outcome == Outcome::Cancelled)
        found.reset();
    return {found, outcome};
}

// FindFirst and FindLast: one leg over the range.
std::optional<std::int64_t> FindInRange(const ByteReader &read, std::int64_t size, const BytePattern &pattern,
                                        SearchRange range, const SearchOptions &options, SearchDirection direction)
{
    if (pattern.Empty())
        return std::nullopt;
    const Leg leg = Clamp(size, pattern.Length(), range);
    const PatternScanner scanner(pattern);
    ProgressTally tally(options.progress, Starts(leg));
    auto buffer = ChunkBuffer(ChunkOf(options), pattern.Length(), Starts(leg));
    return FindInLeg(read, scanner, pattern.Length(), leg, ChunkOf(options), tally, buffer, direction).first;
}

} // namespace

std::optional<std::int64_t> FindFirst(const ByteReader &read, std::int64_t size, const BytePattern &pattern,
                                      SearchRange range, const SearchOptions &options)
{
    return FindInRange(read, size, pattern, range, options, SearchDirection::Forward);
}

std::optional<std::int64_t> FindLast(const ByteReader &read, std::int64_t size, const BytePattern &pattern,
                                     SearchRange range, const SearchOptions &options)
{
    return FindInRange(read, size, pattern, range, options, SearchDirection::Backward);
}

std::optional<SearchHit> FindFromCursor(const ByteReader &read, std::int64_t size, const BytePattern &pattern,
                                        std::int64_t cursor, SearchDirection direction, const SearchOptions &options)
{
    if (pattern.Empty())
        return std::nullopt;
    const std::size_t length = pattern.Length();
    const bool forward = direction == SearchDirection::Forward;
    // Forward: after the cursor, then from the start up to and including
    // it. Backward: before the cursor, then from the end down to it. The two
    // legs never share a start.
    const Leg first =
        forward ? Clamp(size, length, {std::min(cursor, size) + 1, size}) : Clamp(size, length, {0, cursor});
    const Leg second = forward ? Clamp(size, length, {0, std::min(cursor, size) + 1})
                               : Clamp(size, length, {std::max<std::int64_t>(cursor, 0), size});
    const PatternScanner scanner(pattern);
    const std::size_t chunk = ChunkOf(options);
    ProgressTally tally(options.progress, Starts(first) + Starts(second));
    auto buffer = ChunkBuffer(chunk, length, std::max(Starts(first), Starts(second)));
    auto [found, outcome] = FindInLeg(read, scanner, length, first, chunk, tally, buffer, direction);
    if (found)
        return SearchHit{*found, false};
    if (outcome == Outcome::Cancelled)
        return std::nullopt;
    found = FindInLeg(read, scanner, length, second, chunk, tally, buffer, direction).first;
    if (found)
        return SearchHit{*found, true};
    return std::nullopt;
}

bool ForEachMatch(const ByteReader &read, std::int64_t size, const BytePattern &pattern, const MatchSink &found,
                  const SearchOptions &options)
{
    if (pattern.Empty())
        return true;
    const Leg leg = Clamp(size, pattern.Length(), {0, size});
    const PatternScanner scanner(pattern);
    ProgressTally tally(options.progress, Starts(leg));
    auto buffer = ChunkBuffer(ChunkOf(options), pattern.Length(), Starts(leg));
    const Outcome outcome = WalkForward(read, pattern.Length(), leg, ChunkOf(options), tally, buffer,
                                        [&](const std::uint8_t *data, std::size_t starts, std::int64_t at) {
                                            bool more = true;
                                            scanner.Scan(data, 0, starts, [&](std::size_t p) {
                                                more = found(at + static_cast<std::int64_t>(p));
                                                return more;
                                            });
                                            return more;
                                        });
    return outcome != Outcome::Cancelled;
}

std::vector<std::int64_t> FindAll(const ByteReader &read, std::int64_t size, const BytePattern &pattern,
                                  const SearchOptions &options)
{
    std::vector<std::int64_t> found;
    const bool finished = ForEachMatch(
        read, size, pattern,
        [&](std::int64_t offset) {
            found.push_back(offset);
            return true;
        },
        options);
    if (!finished)
        found.clear();
    return found;
}

ByteReader MemoryReader(std::span<const std::uint8_t> bytes)
{
    return [bytes](std::uint8_t *buffer, std::int64_t pos, std::size_t count) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos), count, buffer);
    };
}

// --- typed patterns --------------------------------------------------------

namespace {

constexpr std::string_view kHexHint = "Type hex bytes such as 0A 1B 2C; ?? stands for any byte.";

[[nodiscard]] PatternParse Refuse(std::string error)
{
    return {std::nullopt, std::move(error)};
}

[[nodiscard]] bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

[[nodiscard]] std::optional<int> HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return std::nullopt;
}

// The typed characters other than blanks, each as its UTF-8 bytes, so that a
// refusal quotes what the user typed.
[[nodiscard]] std::vector<std::string_view> Symbols(std::string_view text)
{
    std::vector<std::string_view> symbols;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        if (!IsBlank(text[i]))
            symbols.push_back(text.substr(i, next - i));
        i = next;
    }
    return symbols;
}

[[nodiscard]] std::string Quoted(std::string_view text)
{
    return "\u201C" + std::string(text) + "\u201D";
}

[[nodiscard]] std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

[[nodiscard]] const char *TranslationName(TTranslationType translation)
{
    switch (translation) {
    case ttAnsi:
        return "ANSI";
    case ttDos8:
        return "OEM";
    case ttASCII:
        return "ASCII";
    case ttMac:
        return "Mac";
    case ttEBCDIC:
        return "EBCDIC";
    }
    return "this";
}

// How a refusal names an ANSI character: itself where it can be shown,
// else its code, since a control character would not show in quotes.
[[nodiscard]] std::string CharacterName(AnsiChar c)
{
    const char32_t shown = c < 0x20 || c == 0x7F ? 0 : AnsiToUnicode(c);
    if (shown == 0 || (shown == kCodePageSubstitute && c != kCodePageSubstitute)) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        return std::string("The character ") + kDigits[c >> 4] + kDigits[c & 0xF];
    }
    return Quoted(Utf8(shown));
}

// The byte typing c stores under the translation, when it can be typed.
// A character the OEM code page lacks would be typed as its substitute '?':
// searching for that would find question marks, so it counts as untypable.
[[nodiscard]] std::optional<std::uint8_t> TypedByte(AnsiChar c, TTranslationType translation)
{
    const std::uint8_t b = TranslateFromAnsiChar(c, translation);
    if (b < 0x20 || (b == kCodePageSubstitute && c != kCodePageSubstitute))
        return std::nullopt;
    return b;
}

} // namespace

PatternParse ParseHexPattern(std::string_view text)
{
    const std::vector<std::string_view> symbols = Symbols(text);
    if (symbols.empty())
        return Refuse(std::string(kHexHint));
    std::vector<ByteSet> positions;
    positions.reserve(symbols.size() / 2);
    for (std::size_t i = 0; i < symbols.size(); i += 2) {
        if (i + 1 == symbols.size()) {
            if (symbols[i].size() == 1 && HexValue(symbols[i][0]))
                return Refuse("The last byte has only one digit.");
            if (symbols[i] == "?")
                return Refuse(Quoted(symbols[i]) + " is not a hex byte; ?? stands for any byte.");
            return Refuse(Quoted(symbols[i]) + " is not a hex byte.");
        }
        const std::string_view high = symbols[i];
        const std::string_view low = symbols[i + 1];
        const std::string pair = std::string(high) + std::string(low);
        if (pair == "??") {
            positions.emplace_back().set();
            continue;
        }
        const auto h = high.size() == 1 ? HexValue(high[0]) : std::nullopt;
        const auto l = low.size() == 1 ? HexValue(low[0]) : std::nullopt;
        if (!h || !l) {
            if (pair.find('?') != std::string::npos && pair.size() == 2 && (h || l))
                return Refuse(Quoted(pair) + " is not a hex byte; ?? stands for any byte.");
            return Refuse(Quoted(pair) + " is not a hex byte.");
        }
        positions.emplace_back().set(static_cast<std::size_t>(*h * 16 + *l));
    }
    return {BytePattern(std::move(positions)), {}};
}

PatternParse TextPattern(std::span<const AnsiChar> text, TTranslationType translation, bool ignoreCase)
{
    if (text.empty())
        return Refuse("Type the text to search for.");
    std::vector<ByteSet> positions;
    positions.reserve(text.size());
    for (const AnsiChar c : text) {
        const auto typed = TypedByte(c, translation);
        if (!typed)
            return Refuse(CharacterName(c) + " cannot be searched for in the " + TranslationName(translation) +
                          " translation.");
        ByteSet &set = positions.emplace_back();
        set.set(*typed);
        if (ignoreCase) {
            if (const auto other = TypedByte(AnsiOtherCase(c), translation))
                set.set(*other);
        }
    }
    return {BytePattern(std::move(positions)), {}};
}

} // namespace quorvane
