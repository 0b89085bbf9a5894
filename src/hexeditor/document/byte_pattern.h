#pragma once

// What a search looks for: one set of accepted byte values per position,
// made from hex bytes or from text as the user types them. A typed pattern
// holds at most kMaxPatternBytes positions: a search's worst case grows with
// the pattern's length (see pattern_scanner.h), and this bound keeps it to
// about a second on a phone's image.

#include "hexeditor/document/char_translation.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The byte values one position of a pattern accepts.
using ByteSet = std::bitset<256>;

inline constexpr std::size_t kMaxPatternBytes = 32768;

class BytePattern {
public:
    BytePattern() = default;
    explicit BytePattern(std::vector<ByteSet> positions) : m_positions(std::move(positions)) {}

    [[nodiscard]] std::size_t Length() const { return m_positions.size(); }
    [[nodiscard]] bool Empty() const { return m_positions.empty(); }
    [[nodiscard]] const std::vector<ByteSet> &Positions() const { return m_positions; }
    // Whether the first Length() bytes of `bytes` match; false when there are fewer.
    [[nodiscard]] bool MatchesAt(std::span<const std::uint8_t> bytes) const;

private:
    std::vector<ByteSet> m_positions;
};

// A pattern, or why the typed text is not one (one English sentence for the
// dialog or the command line).
struct PatternParse {
    std::optional<BytePattern> pattern;
    std::string error;
};

// Hex bytes as typed: pairs of hex digits, either case, blanks between and
// inside pairs optional ("0A 1B 2C", "0a1b2c"); "??" stands for any byte.
// Refused: no byte at all, a character that is neither digit nor blank nor
// '?', an odd number of digits, a lone '?' or one paired with a digit, and
// more than kMaxPatternBytes bytes. Memory stays at the pattern's size
// however long the text.
[[nodiscard]] PatternParse ParseHexPattern(std::string_view text);

// Text as ANSI characters, each standing for the byte typing it in the
// character pane would store under `translation`; with `ignoreCase` a letter
// also accepts the byte of its other case. Refused: empty text, a character
// that cannot be typed under the translation, and more than
// kMaxPatternBytes characters.
[[nodiscard]] PatternParse TextPattern(std::span<const AnsiChar> text, TTranslationType translation, bool ignoreCase);

} // namespace quorvane
