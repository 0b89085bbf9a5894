#include "platform/posix/hex_bytes.h"

#include <algorithm>

namespace quorvane {

void AppendHexBytes(std::string &out, std::span<const std::uint8_t> bytes, std::string_view after)
{
    // Sized once and filled in place: an export writes megabytes of these.
    const std::size_t at = out.size();
    out.resize(at + bytes.size() * (2 + after.size()));
    char *p = out.data() + at;
    if (after.size() == 1) {
        // The export's blank: most bytes ever written go through here.
        const char blank = after.front();
        for (const std::uint8_t b : bytes) {
            p[0] = HexDigit(b >> 4);
            p[1] = HexDigit(b);
            p[2] = blank;
            p += 3;
        }
        return;
    }
    for (const std::uint8_t b : bytes) {
        *p++ = HexDigit(b >> 4);
        *p++ = HexDigit(b);
        p = std::ranges::copy(after, p).out;
    }
}

std::string HexBytes(std::span<const std::uint8_t> bytes, std::string_view after)
{
    std::string text;
    AppendHexBytes(text, bytes, after);
    return text;
}

} // namespace quorvane
