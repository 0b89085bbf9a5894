#pragma once

// The bytes at the cursor read as text, for the data inspector and
// `quorvane-cli inspect`: the ANSI character, and UTF-8, GSM 7-bit and
// UCS-2 text from the cursor. Bytes in, UTF-8 texts out.
//
// As in decoders.h, `bytes` are the document's bytes from the cursor on, as
// many as it has. A text ends at the document's end as at its other ends;
// it is kPastEnd only when its first character needs a byte past the end.
// Each text is one line that means nothing to a terminal: a control
// character (C0, DEL, C1) shows as a middle dot, which every font has (the
// Unicode control pictures are missing from the usual Linux fonts).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quorvane {

// How many characters a text from the cursor shows at most.
inline constexpr std::size_t kInspectorTextLength = 32;

// The first byte as a Windows-1252 character; a control as its ASCII name
// ("NUL", "LF", "ESC", "DEL").
[[nodiscard]] std::string AnsiCharText(std::span<const std::uint8_t> bytes);

// UTF-8 up to the first sequence that is not well formed (as
// platform/posix/utf8 has it), at most kInspectorTextLength characters. A
// sequence cut by the document's end ends the text too.
[[nodiscard]] std::string LeadingUtf8Text(std::span<const std::uint8_t> bytes);

// The characters of the GSM 7-bit default alphabet (3GPP TS 23.038) and of
// its extension table, for a septet read after the escape 0x1B. Septets
// the extension table does not define show as in the default alphabet, and
// a second escape (kept for another table) as a space, as the standard
// asks of a receiver.
[[nodiscard]] char32_t GsmDefaultCharacter(std::uint8_t septet);
[[nodiscard]] char32_t GsmExtensionCharacter(std::uint8_t septet);

// Septets packed into octets from the first byte on (septet i takes bits
// 7i to 7i + 6, the least significant first: n bytes hold 8n / 7 septets),
// at most kInspectorTextLength characters. An escape with no septet after
// it before the document's end ends the text.
[[nodiscard]] std::string Gsm7Text(std::span<const std::uint8_t> bytes);

// UCS-2 big-endian, read as UTF-16BE: a surrogate pair is one character,
// an unpaired surrogate ends the text. At most kInspectorTextLength
// characters; an odd last byte is no character.
[[nodiscard]] std::string Ucs2Text(std::span<const std::uint8_t> bytes);

} // namespace quorvane
