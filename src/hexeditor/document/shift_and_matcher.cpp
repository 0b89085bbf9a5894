#include "hexeditor/document/shift_and_matcher.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace quorvane {

namespace {

// Words stepped at once: one 256-bit register where the processor has them,
// two 128-bit ones elsewhere.
constexpr std::size_t kBlock = 4;
constexpr std::size_t kBlockBits = 64 * kBlock;
using Block = std::uint64_t __attribute__((vector_size(kBlock * sizeof(std::uint64_t))));

struct Feeding {
    std::optional<std::size_t> end;
    std::size_t active;
};

#if defined(__x86_64__)
#define QUORVANE_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define QUORVANE_WIDE_VECTORS
#endif

// Every byte in turn, the state's words from the top down so that each word
// still sees the old value of the one below it.
QUORVANE_WIDE_VECTORS Feeding FeedBytes(const std::uint8_t *bytes, std::size_t from, std::size_t to,
                                        std::uint64_t *state, const std::uint64_t *masks, std::size_t words,
                                        std::size_t active, std::size_t topWord, std::uint64_t topBit)
{
    for (std::size_t at = from; at < to; ++at) {
        const std::uint64_t *accepted = masks + std::size_t{bytes[at]} * words;
        // A prefix grows by one position a byte, so at most one word more
        // than before can turn non-zero.
        const std::size_t reach = std::min(words, (active / kBlock + 1) * kBlock);
        for (std::size_t w = reach; w > 0;) {
            w -= kBlock;
            Block here;
            Block below;
            Block mask;
            std::memcpy(&here, state + w, sizeof here);
            std::memcpy(&below, state + w - 1, sizeof below);
            std::memcpy(&mask, accepted + w, sizeof mask);
            here = ((here << 1) | (below >> 63)) & mask;
            std::memcpy(state + w, &here, sizeof here);
        }
        active = reach;
        while (active > 0 && state[active - 1] == 0)
            --active;
        if ((state[topWord] & topBit) != 0)
            return {at + 1, active};
    }
    return {std::nullopt, active};
}

} // namespace

ShiftAndMatcher::ShiftAndMatcher(std::span<const ByteSet> positions)
    : m_length(positions.size()), m_words((m_length + kBlockBits - 1) / kBlockBits * kBlock), m_masks(256 * m_words),
      m_stateWithCarry(m_words + 1)
{
    // Positions that take any byte (a hex pattern's ??) go into every row at
    // once: set one by one, a long run of them writes all over the table.
    std::vector<std::uint64_t> anyByte(m_words);
    for (std::size_t i = 0; i < m_length; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if (positions[i].all()) {
            anyByte[i / 64] |= bit;
            continue;
        }
        for (std::size_t b = 0; b < 256; ++b)
            if (positions[i][b])
                m_masks[b * m_words + i / 64] |= bit;
    }
    for (std::size_t b = 0; b < 256; ++b)
        std::transform(anyByte.begin(), anyByte.end(), m_masks.begin() + static_cast<std::ptrdiff_t>(b * m_words),
                       m_masks.begin() + static_cast<std::ptrdiff_t>(b * m_words), std::bit_or<>());
    Reset();
}

void ShiftAndMatcher::Reset()
{
    std::ranges::fill(m_stateWithCarry, 0);
    m_stateWithCarry.front() = std::uint64_t{1} << 63;
    m_active = 0;
}

std::optional<std::size_t> ShiftAndMatcher::Feed(const std::uint8_t *bytes, std::size_t from, std::size_t to)
{
    if (m_length == 0 || from >= to)
        return std::nullopt;
    const Feeding fed = FeedBytes(bytes, from, to, m_stateWithCarry.data() + 1, m_masks.data(), m_words, m_active,
                                  (m_length - 1) / 64, std::uint64_t{1} << ((m_length - 1) % 64));
    m_active = fed.active;
    return fed.end;
}

} // namespace quorvane
