/*
 * Converts typed numbers to integers and integers to hexadecimal text. TextToInt skips leading
 * blanks, lets the prefix choose the base and hands the remaining digits to HexDigitsToInt or
 * DecimalToInt, while TextToFileOffset chooses the base the same way but parses with
 * std::from_chars. Both answer bad input with no value rather than a partial one, and nothing is
 * shared between calls.
 */
#include "shell/fields/number_text.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace quorvane {

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::int32_t> HexDigitsToInt(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        // Tested before the shift: above 0x0FFFFFFF the top four bits are in use and another digit
        // would push them out. "100000000" fails at its ninth digit, while leading zeros may run
        // to any length.
        if (digit < 0 || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> DecimalToInt(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    // Accumulate the magnitude in 64 bits so that -2147483648 fits.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the next multiplication far inside 64 bits, however long
        // the text is.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

std::optional<std::int32_t> TextToInt(std::string_view text)
{
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);

    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        return HexDigitsToInt(text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return HexDigitsToInt(text.substr(2));

    bool negative = false;
    // Signs are looked at only after the prefixes, so "-$10" reaches DecimalToInt as "$10" and
    // fails at the "$".
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return DecimalToInt(text, negative);
}

std::optional<std::int64_t> TextToFileOffset(std::string_view text)
{
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    int base = 10;
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.front() == '+') {
        text.remove_prefix(1);
    }
    // from_chars takes no sign for an unsigned number and no prefix, so
    // what is left must be digits alone.
    std::uint64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // A "-" is still in the text here and from_chars refuses it for an unsigned type. The test on
    // stop rejects trailing characters such as the blank in "12 ", and the last one rejects 2^63
    // and above, which fit the unsigned type only.
    if (text.empty() || error != std::errc() || stop != end ||
        value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::string HexText(std::uint32_t value, int minDigits)
{
    char buffer[16];
    // A negative width would mean left alignment to printf, hence the 0. The result is the length
    // wanted, even when the buffer was too short.
    const int n = std::snprintf(buffer, sizeof buffer, "%0*X", minDigits < 0 ? 0 : minDigits, value);
    if (n < static_cast<int>(sizeof buffer))
        return std::string(buffer, static_cast<std::size_t>(n));
    // Only a minimum width beyond the buffer gets here.
    std::string digits = HexText(value, 0);
    // HexText(0x1F, 20) puts 18 zeros before "1F"; the digits number at most eight, so the
    // subtraction cannot wrap.
    return std::string(static_cast<std::size_t>(minDigits) - digits.size(), '0') + digits;
}

} // namespace quorvane
