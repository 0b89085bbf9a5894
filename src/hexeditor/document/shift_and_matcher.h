#pragma once

// Bit-parallel matching of a pattern of byte sets (Shift-And, after
// Baeza-Yates and Gonnet): bit i of the state says that the pattern's first
// i + 1 positions match the bytes just read. Each byte shifts the state up
// by one bit, sets bit 0, and keeps the bits whose position accepts the
// byte; a set top bit is a match ending at that byte. A byte costs at most
// one step per 64 positions, whatever the bytes and the pattern, and only as
// many steps as the longest prefix still matching needs, which on ordinary
// data is one or two.

#include "hexeditor/document/byte_pattern.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvane {

class ShiftAndMatcher {
public:
    // An empty pattern matches nowhere.
    explicit ShiftAndMatcher(std::span<const ByteSet> positions);

    // Forgets the bytes read so far: no prefix matches.
    void Reset();
    // Reads bytes[from] onwards up to bytes[to - 1], stopping after the
    // first byte that completes a match: the index after that byte, so the
    // match starts Length() before it; nothing when no match ended by `to`.
    // The state carries on from the last byte read, so the next call goes on
    // where this one stopped.
    [[nodiscard]] std::optional<std::size_t> Feed(const std::uint8_t *bytes, std::size_t from, std::size_t to);
    [[nodiscard]] std::size_t Length() const { return m_length; }

private:
    std::size_t m_length;
    std::size_t m_words; // the state's words, a multiple of kBlock
    // m_masks[b * m_words + w]: word w of the positions that accept byte b.
    std::vector<std::uint64_t> m_masks;
    // One word below the state whose top bit is always set: shifted into
    // bit 0, it starts a new prefix at every byte.
    std::vector<std::uint64_t> m_stateWithCarry;
    // Words at and above m_active are 0.
    std::size_t m_active = 0;
};

} // namespace quorvane
