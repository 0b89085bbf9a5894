#pragma once

// UTF-8, read and written in one place: what a well-formed sequence is
// (Unicode's table 3-7: no overlong forms, no surrogates, nothing beyond
// U+10FFFF), the code point it stands for, and a code point's bytes. Names,
// descriptions, typed search text and JSON all go through these, so that
// every part of the program agrees on which bytes are UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The length (1 to 4) of the well-formed sequence `text` starts with; 0
// when it starts with none, or is empty.
[[nodiscard]] std::size_t Utf8SequenceLength(std::string_view text);

[[nodiscard]] bool IsValidUtf8(std::string_view text);

// The code point of the well-formed sequence at `text[at]`, moving `at`
// past it; nothing, with `at` moved past one byte, when there is none.
[[nodiscard]] std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t &at);

// Appends the bytes of `c`, a code point up to U+10FFFF that is no
// surrogate.
void AppendUtf8(std::string &out, char32_t c);
[[nodiscard]] std::string Utf8Text(char32_t c);

// Where the character at `text[at]` ends: past its lead byte and the
// continuation bytes after it, whether or not they form a whole sequence.
[[nodiscard]] std::size_t CharacterEnd(std::string_view text, std::size_t at);

// At most `count` characters (code points) of UTF-8 text, never a
// sequence cut in two.
[[nodiscard]] std::string FirstCharacters(std::string_view text, std::size_t count);

} // namespace quorvane
