/*
 * Turns description bytes of unknown encoding into UTF-8 and cuts UTF-8 text to a number of
 * characters. DecodeDescription first asks IsValidUtf8; only when that fails does each byte go
 * through Cp1251ToUnicode and AppendUtf8.
 */
#include "shell/fields/description_text.h"

#include <array>
#include <cstdint>

namespace quorvane {

namespace {

// Windows-1251 bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in
// order. 0x98 has no character and shows as the replacement character.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

char32_t Cp1251ToUnicode(std::uint8_t byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    // The two returns above leave 0x80 to 0xBF, so the index stays within 0 to 63.
    return kCp1251High[byte - 0x80];
}

// U+0410 takes the two-byte form D0 90, and U+20AC the three-byte form E2 82 AC.
void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Windows-1251 reaches no further than the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t minimum = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, value = c & 0x07;
        } else {
            // A continuation byte with no lead byte before it, or a byte from 0xF8 up, cannot
            // start a sequence.
            return false;
        }
        // Must come before the loop below, which reads length - 1 bytes past the lead byte.
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (!IsContinuation(next))
                return false;
            value = value << 6 | (next & 0x3F);
        }
        // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values past the end
        // of Unicode, and surrogates.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The choice is made for the whole text, so one invalid sequence makes every byte count as
// Windows-1251. The bytes CF F0 fail because F0 does not continue the lead byte CF, and become
// U+041F U+0440.
std::string DecodeDescription(std::string_view raw)
{
    if (IsValidUtf8(raw))
        return std::string(raw);
    std::string out;
    out.reserve(raw.size() * 2);
    for (const char byte : raw)
        AppendUtf8(out, Cp1251ToUnicode(static_cast<std::uint8_t>(byte)));
    return out;
}

// Counts code points, so a combining mark counts as one of its own. Each round takes one byte and
// the continuation bytes after it, so a sequence is never split and text shorter than `count`
// comes back whole.
std::string FirstCharacters(std::string_view utf8, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t taken = 0; i < utf8.size() && taken < count; ++taken) {
        ++i;
        while (i < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i])))
            ++i;
    }
    return std::string(utf8.substr(0, i));
}

} // namespace quorvane
