#include "hexeditor/document/byte_search.h"

#include "hexeditor/document/pattern_scanner.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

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
std::pair<std::optional<std::int64_t>, Outcome> FindInLeg(const ByteReader &read, PatternScanner &scanner,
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
    PatternScanner scanner(pattern);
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
    PatternScanner scanner(pattern);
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
    PatternScanner scanner(pattern);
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

} // namespace quorvane
