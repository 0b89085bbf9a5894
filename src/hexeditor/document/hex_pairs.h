#pragma once

// Hex bytes as the user types or pastes them: pairs of hex digits, either
// case, blanks between and inside pairs optional ("0A 1B 2C", "0a1b2c",
// "0 A1B 2C"). The Find dialog's patterns and the editor's paste read text
// through this one reader, so both take the same texts; only a pattern may
// hold "??", the byte that matches any.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

enum class HexWildcards { Refused, Accepted };

struct HexPairsRead {
    std::size_t count = 0; // pairs read, up to the first mistake
    std::string error;     // why the text is not hex bytes; empty when it is
};

// Reads every pair of `text` in order and hands each to `pair`: its value,
// or nothing for "??" (only with HexWildcards::Accepted). Stops at the
// first mistake, named in one English sentence that quotes what was typed:
// a character that is neither hex digit nor blank, a pair broken by such a
// character, a last byte with one digit. A text without any pair is no
// mistake here: count 0, for the caller to name.
HexPairsRead ReadHexPairs(std::string_view text, HexWildcards wildcards,
                          const std::function<void(std::optional<std::uint8_t>)> &pair);

} // namespace quorvane
