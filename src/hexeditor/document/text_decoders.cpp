/*
 * Reads the bytes at the front of a span as text in one of several encodings and returns it as
 * UTF-8. For UTF-8 and UTF-16BE, a small decoder takes one character off the front and DecodeText
 * repeats it until the limit, the end or a bad sequence. Gsm7Text has its own loop, because
 * septets do not start on byte boundaries and an escape joins two of them. Characters reach the
 * result through AppendVisible, which keeps controls out; AnsiCharText names the ASCII controls
 * before that step.
 */
#include "hexeditor/document/text_decoders.h"

#include "hexeditor/document/decoders.h"
#include "platform/posix/code_pages.h"
#include "platform/posix/utf8.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace quorvane {

namespace {

// 3GPP TS 23.038, 6.2.1: the default alphabet, one row of eight a line.
constexpr std::array<char32_t, 128> kGsmDefault{
    U'@',      U'\u00A3', U'$',      U'\u00A5', U'\u00E8', U'\u00E9', U'\u00F9', U'\u00EC', // 0x00
    U'\u00F2', U'\u00C7', U'\n',     U'\u00D8', U'\u00F8', U'\r',     U'\u00C5', U'\u00E5', // 0x08
    U'\u0394', U'_',      U'\u03A6', U'\u0393', U'\u039B', U'\u03A9', U'\u03A0', U'\u03A8', // 0x10
    U'\u03A3', U'\u0398', U'\u039E', U'\x1B',   U'\u00C6', U'\u00E6', U'\u00DF', U'\u00C9', // 0x18
    U' ',      U'!',      U'"',      U'#',      U'\u00A4', U'%',      U'&',      U'\'',     // 0x20
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',      // 0x28
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',      // 0x30
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',      // 0x38
    U'\u00A1', U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',      // 0x40
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',      // 0x48
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',      // 0x50
    U'X',      U'Y',      U'Z',      U'\u00C4', U'\u00D6', U'\u00D1', U'\u00DC', U'\u00A7', // 0x58
    U'\u00BF', U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',      // 0x60
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',      // 0x68
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',      // 0x70
    U'x',      U'y',      U'z',      U'\u00E4', U'\u00F6', U'\u00F1', U'\u00FC', U'\u00E0', // 0x78
};

// 6.2.1.1: the extension table's characters; every other septet falls back.
constexpr std::array<std::pair<std::uint8_t, char32_t>, 10> kGsmExtension{{
    {0x0A, U'\f'},
    {0x14, U'^'},
    {0x28, U'{'},
    {0x29, U'}'},
    {0x2F, U'\\'},
    {0x3C, U'['},
    {0x3D, U'~'},
    {0x3E, U']'},
    {0x40, U'|'},
    {0x65, U'\u20AC'},
}};

constexpr std::uint8_t kGsmEscape = 0x1B;

constexpr char32_t kControlMark = U'\u00B7';

[[nodiscard]] bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Appends `c` as UTF-8, a control as kControlMark.
void AppendVisible(std::string &text, char32_t c)
{
    // The GSM tables hold controls as well (line feed, carriage return, form feed), so Gsm7Text
    // relies on this step to keep its text on one line.
    AppendUtf8(text, IsControl(c) ? kControlMark : c);
}

// A character read from the front of the bytes, and how many bytes it took.
struct Decoded {
    // Invalid and Cut both end a text; they differ only for its first character, where DecodeText
    // turns Cut into kPastEnd. With these defaults `return {}` means Invalid, and `length` counts
    // only for a Character.
    enum Kind { Character, Invalid, Cut } kind = Invalid;
    char32_t character = 0;
    std::size_t length = 0;
};

// The text ends inside a sequence that more bytes would complete: with the
// least continuation bytes its lead byte allows, it is well formed.
bool CutByTheEnd(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (text.size() >= length)
        return false;
    std::string completed(text);
    while (completed.size() < length) {
        const bool second = completed.size() == 1;
        // After E0 and F0 a second byte of 0x80 would make an overlong form, so a lone E0 is
        // padded to E0 A0 80 and a lone F0 to F0 90 80 80. Bytes already present stay as they are,
        // so a bad one among them still makes the sequence Invalid.
        completed += static_cast<char>(second && lead == 0xE0 ? 0xA0 : second && lead == 0xF0 ? 0x90 : 0x80);
    }
    return Utf8SequenceLength(completed) == length;
}

Decoded DecodeUtf8(std::span<const std::uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    std::size_t at = 0;
    if (const std::optional<char32_t> c = NextCodePoint(text, at))
        return {Decoded::Character, *c, at};
    return {CutByTheEnd(text) ? Decoded::Cut : Decoded::Invalid};
}

Decoded DecodeUtf16Be(std::span<const std::uint8_t> bytes)
{
    const auto unit = [&](std::size_t at) { return static_cast<char32_t>(bytes[at] << 8 | bytes[at + 1]); };
    if (bytes.size() < 2)
        return {Decoded::Cut};
    const char32_t first = unit(0);
    if (first < 0xD800 || first >= 0xE000)
        return {Decoded::Character, first, 2};
    // A low surrogate cannot come first, and no further bytes would mend it, so this is decided
    // before the test for a cut pair.
    if (first >= 0xDC00)
        return {};
    if (bytes.size() < 4)
        return {Decoded::Cut};
    const char32_t second = unit(2);
    if (second < 0xDC00 || second >= 0xE000)
        return {};
    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return {Decoded::Character, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), 4};
}

// Up to kInspectorTextLength characters decoded one after the other; kPastEnd
// when the first is cut by the end.
template <typename Decode>
std::string DecodeText(std::span<const std::uint8_t> bytes, Decode decode)
{
    std::string text;
    for (std::size_t count = 0; count < kInspectorTextLength && !bytes.empty(); ++count) {
        const Decoded next = decode(bytes);
        // A cut first character must be told apart from an invalid one, which gives an empty text.
        // Later on both just end the text, keeping what was decoded before.
        if (next.kind == Decoded::Cut && count == 0)
            return std::string(kPastEnd);
        if (next.kind != Decoded::Character)
            break;
        AppendVisible(text, next.character);
        bytes = bytes.subspan(next.length);
    }
    return text;
}

} // namespace

std::string AnsiCharText(std::span<const std::uint8_t> bytes)
{
    static constexpr std::array<std::string_view, 32> kControlNames{
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};
    if (bytes.empty())
        return std::string(kPastEnd);
    const char32_t c = AnsiToUnicode(bytes[0]);
    // The code point is the index into the names, so 0x0A gives "LF". A C1 control has no name
    // here and falls through to AppendVisible's dot.
    if (c < kControlNames.size())
        return std::string(kControlNames[c]);
    if (c == 0x7F)
        return "DEL";
    std::string text;
    AppendVisible(text, c);
    return text;
}

std::string LeadingUtf8Text(std::span<const std::uint8_t> bytes)
{
    // With no bytes DecodeText would return an empty text, the same as for an invalid first
    // sequence, so the empty case is answered here.
    if (bytes.empty())
        return std::string(kPastEnd);
    return DecodeText(bytes, DecodeUtf8);
}

char32_t GsmDefaultCharacter(std::uint8_t septet)
{
    // The mask keeps the index inside the 128 entries; the top bit is ignored, so 0xC1 reads as
    // 0x41, 'A'.
    return kGsmDefault[septet & 0x7F];
}

char32_t GsmExtensionCharacter(std::uint8_t septet)
{
    septet &= 0x7F;
    if (septet == kGsmEscape)
        return U' ';
    const auto *found = std::ranges::find(kGsmExtension, septet, &std::pair<std::uint8_t, char32_t>::first);
    return found != kGsmExtension.end() ? found->second : GsmDefaultCharacter(septet);
}

std::string Gsm7Text(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::string(kPastEnd);
    // Rounds down, leaving out bits at the end that do not fill a septet: 7 bytes give 8 septets,
    // 8 bytes give 9 and one spare bit.
    const std::size_t septets = bytes.size() * 8 / 7;
    const auto septet = [&](std::size_t i) {
        // For bytes E8 32, septet 0 is E8 & 7F = 68, 'h'. Septet 1 starts at bit 7: E8 >> 7 gives
        // 1, 32 << 1 gives 64, together 65, 'e'. As i stays below `septets`, all seven bits lie
        // within the bytes, so bytes[at + 1] exists whenever it is needed.
        const std::size_t bit = i * 7;
        const std::size_t at = bit / 8;
        const unsigned shift = bit % 8;
        unsigned value = bytes[at] >> shift;
        // Septets from bit 2 of an octet on take their high bits from the next.
        if (shift > 1)
            value |= static_cast<unsigned>(bytes[at + 1]) << (8 - shift);
        return static_cast<std::uint8_t>(value & 0x7F);
    };
    std::string text;
    std::size_t i = 0;
    // `count` counts characters and `i` septets: an escape and the septet after it are one
    // character, so up to 64 septets may be read.
    for (std::size_t count = 0; count < kInspectorTextLength && i < septets; ++count) {
        const std::uint8_t s = septet(i++);
        if (s != kGsmEscape) {
            AppendVisible(text, GsmDefaultCharacter(s));
            continue;
        }
        // `i` is already past the escape here. Without this test the read below could go beyond
        // the last byte.
        if (i == septets)
            return count == 0 ? std::string(kPastEnd) : text;
        AppendVisible(text, GsmExtensionCharacter(septet(i++)));
    }
    return text;
}

std::string Ucs2Text(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::string(kPastEnd);
    return DecodeText(bytes, DecodeUtf16Be);
}

} // namespace quorvane
