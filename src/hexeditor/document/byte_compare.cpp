#include "hexeditor/document/byte_compare.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace quorvane {

namespace {

// Equal blocks are passed over by memcmp, which is as fast as memory; only a
// block that differs is looked at a word at a time.
constexpr std::size_t kBlock = 4096;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

[[nodiscard]] std::uint64_t Word(const std::uint8_t *p)
{
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The high bit of each byte of `x` that is zero, exactly: no carry crosses
// from one byte into the next.
[[nodiscard]] std::uint64_t ZeroBytes(std::uint64_t x)
{
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The bytes of a word where (a != b) is what is looked for, as high bits.
[[nodiscard]] std::uint64_t Wanted(std::uint64_t x, bool differ)
{
    return differ ? ~ZeroBytes(x) & ~kLow7 : ZeroBytes(x);
}

// Index of a word's lowest and highest flagged byte in memory order.
[[nodiscard]] std::size_t FirstFlagged(std::uint64_t flags)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
}

[[nodiscard]] std::size_t LastFlagged(std::uint64_t flags)
{
    if constexpr (std::endian::native == std::endian::little)
        return 7 - static_cast<std::size_t>(std::countl_zero(flags)) / 8;
    else
        return 7 - static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}

// The first i below n where (a[i] != b[i]) == differ, or n.
[[nodiscard]] std::size_t FirstWhere(const std::uint8_t *a, const std::uint8_t *b, std::size_t n, bool differ)
{
    std::size_t i = 0;
    while (i < n) {
        const std::size_t block = std::min(kBlock, n - i);
        if (differ && std::memcmp(a + i, b + i, block) == 0) {
            i += block;
            continue;
        }
        const std::size_t end = i + block;
        for (; i + 8 <= end; i += 8) {
            if (const std::uint64_t flags = Wanted(Word(a + i) ^ Word(b + i), differ))
                return i + FirstFlagged(flags);
        }
        for (; i < end; ++i) {
            if ((a[i] != b[i]) == differ)
                return i;
        }
    }
    return n;
}

// One past the last i below n where (a[i] != b[i]) == differ, or 0.
[[nodiscard]] std::size_t LastWhere(const std::uint8_t *a, const std::uint8_t *b, std::size_t n, bool differ)
{
    std::size_t i = n;
    while (i > 0) {
        const std::size_t block = std::min(kBlock, i);
        const std::size_t start = i - block;
        if (differ && std::memcmp(a + start, b + start, block) == 0) {
            i = start;
            continue;
        }
        for (; i >= start + 8; i -= 8) {
            if (const std::uint64_t flags = Wanted(Word(a + i - 8) ^ Word(b + i - 8), differ))
                return i - 8 + LastFlagged(flags) + 1;
        }
        for (; i > start; --i) {
            if ((a[i - 1] != b[i - 1]) == differ)
                return i;
        }
    }
    return 0;
}

// Raised inside when the progress asks to stop; never leaves this file.
struct Stopped {};

// Both sides' chunks and the progress of one call. Offsets are A's; an
// offset of A at or past B's end always differs.
class Comparer {
public:
    Comparer(const CompareSide &a, const CompareSide &b, const CompareOptions &options, std::int64_t total)
        : m_a(a), m_b(b), m_progress(options.progress), m_chunk(std::max<std::size_t>(options.chunk, 1)),
          m_common(std::min(a.size, b.size)), m_total(total)
    {
        // One buffer a side for the whole call, no larger than what there is
        // to compare: every read goes into it.
        const auto capacity =
            static_cast<std::size_t>(std::clamp<std::int64_t>(m_common, 1, static_cast<std::int64_t>(m_chunk)));
        m_bufferA.resize(capacity);
        m_bufferB.resize(capacity);
    }

    [[nodiscard]] std::int64_t Common() const { return m_common; }

    [[nodiscard]] bool Differs(std::int64_t p)
    {
        if (p >= m_common)
            return true;
        (void)Read(p, 1);
        return m_bufferA[0] != m_bufferB[0];
    }

    // The lowest offset of A in [from, to) where differing is `differ`, or
    // `to` when there is none.
    [[nodiscard]] std::int64_t NextWhere(std::int64_t from, std::int64_t to, bool differ)
    {
        to = std::min(to, m_a.size);
        std::int64_t pos = from;
        const std::int64_t compared = std::min(to, m_common);
        while (pos < compared) {
            const std::size_t n = Read(pos, static_cast<std::size_t>(std::min<std::int64_t>(
                                                compared - pos, static_cast<std::int64_t>(m_chunk))));
            const std::size_t i = FirstWhere(m_bufferA.data(), m_bufferB.data(), n, differ);
            Advance(n);
            if (i < n)
                return pos + static_cast<std::int64_t>(i);
            pos += static_cast<std::int64_t>(n);
        }
        // Past B's end every byte of A differs.
        pos = std::max(pos, from);
        return pos < to && differ ? pos : std::max(to, from);
    }

    // The highest offset of A in [from, to) where differing is `differ`, or
    // -1 when there is none.
    [[nodiscard]] std::int64_t PrevWhere(std::int64_t from, std::int64_t to, bool differ)
    {
        to = std::min(to, m_a.size);
        if (from >= to)
            return -1;
        if (to > m_common) {
            if (differ)
                return to - 1;
            to = std::max(from, m_common);
        }
        for (std::int64_t pos = to; pos > from;) {
            const auto want =
                static_cast<std::size_t>(std::min<std::int64_t>(pos - from, static_cast<std::int64_t>(m_chunk)));
            const std::int64_t start = pos - static_cast<std::int64_t>(want);
            const std::size_t n = Read(start, want);
            const std::size_t i = LastWhere(m_bufferA.data(), m_bufferB.data(), n, differ);
            Advance(n);
            if (i > 0)
                return start + static_cast<std::int64_t>(i) - 1;
            pos = start;
        }
        return -1;
    }

    // Reads n bytes at pos of both sides: at most a chunk, below both ends.
    std::size_t Read(std::int64_t pos, std::size_t n)
    {
        m_a.read(m_bufferA.data(), pos, n);
        m_b.read(m_bufferB.data(), pos, n);
        return n;
    }
    [[nodiscard]] const std::uint8_t *A() const { return m_bufferA.data(); }
    [[nodiscard]] const std::uint8_t *B() const { return m_bufferB.data(); }
    [[nodiscard]] std::size_t Chunk() const { return m_chunk; }

    void Advance(std::size_t n)
    {
        m_done = std::min(m_done + static_cast<std::int64_t>(n), m_total);
        if (m_progress && !m_progress(m_done, m_total))
            throw Stopped{};
    }

private:
    const CompareSide &m_a;
    const CompareSide &m_b;
    const SearchProgress &m_progress;
    std::size_t m_chunk;
    std::int64_t m_common;
    std::int64_t m_total;
    std::int64_t m_done = 0;
    std::vector<std::uint8_t> m_bufferA;
    std::vector<std::uint8_t> m_bufferB;
};

// The lowest range start of A in [from, to), if any.
std::optional<std::int64_t> FirstStart(Comparer &c, std::int64_t size, std::int64_t from, std::int64_t to)
{
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size);
    if (from >= to)
        return std::nullopt;
    // Inside a range that began earlier: its start is not in the stretch.
    if (from > 0 && c.Differs(from - 1)) {
        from = c.NextWhere(from, to, false);
        if (from >= to)
            return std::nullopt;
    }
    const std::int64_t p = c.NextWhere(from, to, true);
    return p < to ? std::optional(p) : std::nullopt;
}

// The highest range start of A in [from, to), if any.
std::optional<std::int64_t> LastStart(Comparer &c, std::int64_t size, std::int64_t from, std::int64_t to)
{
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size);
    if (from >= to)
        return std::nullopt;
    const std::int64_t last = c.PrevWhere(from, to, true);
    if (last < 0)
        return std::nullopt;
    // Where the run through `last` begins; below `from` it is none of ours.
    const std::int64_t same = c.PrevWhere(from > 0 ? from - 1 : 0, last, false);
    if (same >= 0)
        return same + 1;
    return from == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
}

} // namespace

std::optional<ByteDifferences> CountByteDifferences(const CompareSide &a, const CompareSide &b,
                                                    const CompareOptions &options)
{
    const std::int64_t common = std::min(a.size, b.size);
    Comparer c(a, b, options, common);
    ByteDifferences found;
    // Whether the byte before the chunk differs: a run may go on across.
    bool previousDiffers = false;
    try {
        for (std::int64_t pos = 0; pos < common;) {
            const std::size_t n = c.Read(pos, static_cast<std::size_t>(std::min<std::int64_t>(
                                                  common - pos, static_cast<std::int64_t>(c.Chunk()))));
            std::size_t i = 0;
            while (i < n) {
                const std::size_t first = i + FirstWhere(c.A() + i, c.B() + i, n - i, true);
                if (first == n) {
                    previousDiffers = false;
                    break;
                }
                const std::size_t end = first + FirstWhere(c.A() + first, c.B() + first, n - first, false);
                found.bytes += static_cast<std::int64_t>(end - first);
                if (first != 0 || !previousDiffers)
                    ++found.ranges;
                previousDiffers = end == n;
                i = end;
            }
            c.Advance(n);
            pos += static_cast<std::int64_t>(n);
        }
    } catch (const Stopped &) {
        return std::nullopt;
    }
    const std::int64_t tail = std::max(a.size, b.size) - common;
    if (tail > 0) {
        found.bytes += tail;
        if (!previousDiffers)
            ++found.ranges;
    }
    return found;
}

std::optional<DifferingRange> FindDifferingRange(const CompareSide &a, const CompareSide &b, std::int64_t cursor,
                                                 SearchDirection direction, const CompareOptions &options)
{
    const std::int64_t size = a.size;
    if (size <= 0)
        return std::nullopt;
    Comparer c(a, b, options, size);
    // The two legs of each direction never share a start, as in Find.
    try {
        std::optional<std::int64_t> start;
        bool wrapped = false;
        if (direction == SearchDirection::Forward) {
            const std::int64_t after = std::min(cursor, size) + 1;
            start = FirstStart(c, size, after, size);
            if (!start) {
                start = FirstStart(c, size, 0, after);
                wrapped = true;
            }
        } else {
            start = LastStart(c, size, 0, cursor);
            if (!start) {
                start = LastStart(c, size, cursor, size);
                wrapped = true;
            }
        }
        if (!start)
            return std::nullopt;
        return DifferingRange{*start, c.NextWhere(*start, size, false), wrapped};
    } catch (const Stopped &) {
        return std::nullopt;
    }
}

} // namespace quorvane
