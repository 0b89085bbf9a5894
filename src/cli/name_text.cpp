#include "cli/name_text.h"

#include "platform/posix/utf8.h"

#include <algorithm>

namespace quorvane::cli {

namespace {

// The C1 controls U+0080 to U+009F in UTF-8: C2 80 to C2 9F. A terminal
// takes U+009B as the start of an escape sequence just as ESC [.
bool IsC1Control(std::string_view sequence)
{
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// The letter of C's escape for `byte`; 0 where C has none.
char EscapeLetter(unsigned char byte)
{
    switch (byte) {
    case '\\':
        return '\\';
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\v':
        return 'v';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    default:
        return 0;
    }
}

void AppendOctal(std::string &out, unsigned char byte)
{
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

} // namespace

std::string EscapedText(std::string_view text)
{
    const bool plain = std::ranges::none_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte >= 0x7F || c == '\\';
    });
    if (plain)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            // A byte outside a well-formed sequence is no character at all;
            // under Latin-1 or CP1251 a lone 0x9B would start an escape
            // sequence, so it shows in octal as ls shows it.
            const std::size_t length = Utf8SequenceLength(text.substr(i));
            const std::string_view sequence = text.substr(i, std::max<std::size_t>(length, 1));
            if (length == 0 || IsC1Control(sequence)) {
                for (const char c : sequence)
                    AppendOctal(out, static_cast<unsigned char>(c));
            } else {
                out += sequence;
            }
            i += sequence.size();
            continue;
        }
        if (const char letter = EscapeLetter(byte)) {
            out += '\\';
            out += letter;
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendOctal(out, byte);
        } else {
            out += text[i];
        }
        ++i;
    }
    return out;
}

} // namespace quorvane::cli
