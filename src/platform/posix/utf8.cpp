/*
 * Checks, decodes and encodes UTF-8 without any shared state. One strict test of a single sequence
 * serves both validation and decoding, so the two accept the same bytes; it reports failure as
 * length 0, which a caller must handle itself because it gives no progress. Splitting into
 * characters is looser: it only skips continuation bytes, and so gets through malformed text too.
 */
#include "platform/posix/utf8.h"

namespace quorvane {

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The range of the second byte; later ones are any continuation byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, so two-byte leads begin at C2; those two, stray
    // continuation bytes and F5 upward fall to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so a truncated sequence is refused before byte(1) can read past
    // the end.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i)))
            return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t &at)
{
    // substr throws when at is beyond text.size(); at exactly the size the call still moves at one
    // further, so a loop must stop there.
    const std::size_t length = Utf8SequenceLength(text.substr(at));
    if (length == 0) {
        ++at;
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte keeps 7, 5, 4 or 3 bits of the code point.
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    // For E2 82 AC the lead gives 2, then 2 << 6 | 0x02 is 0x82, and 0x82 << 6 | 0x2C is U+20AC.
    for (std::size_t k = 1; k < length; ++k)
        c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    at += length;
    return c;
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8Text(char32_t c)
{
    std::string out;
    AppendUtf8(out, c);
    return out;
}

std::size_t CharacterEnd(std::string_view text, std::size_t at)
{
    // The first byte is passed unexamined, so even a stray continuation byte moves the position
    // on.
    ++at;
    while (at < text.size() && IsContinuation(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

std::string FirstCharacters(std::string_view text, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken)
        end = CharacterEnd(text, end);
    return std::string(text.substr(0, end));
}

} // namespace quorvane
