// Number conversion against an independent reading of its grammar: a regular
// expression for the shape and std::from_chars for the value.
#include "fuzz_check.h"
#include "fuzz_targets.h"
#include "shell/fields/number_text.h"

#include <charconv>
#include <regex>
#include <string>

namespace quorvane::fuzz {

namespace {

// The digits without leading zeros ("0" for all zeros).
std::string Significant(const std::string &digits)
{
    // Leading zeros must go before the callers judge a number by its length: "0000000000042" has
    // 13 digits but the value 42.
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// Gives the value the grammar assigns to the text, or nothing when neither shape fits or the
// number needs more than 32 bits. The two shapes cannot both match, as a hexadecimal number needs
// a prefix containing '$' or an x.
std::optional<std::int32_t> Reference(const std::string &text)
{
    static const std::regex decimal(R"(^ *([+-]?)([0-9]+)$)");
    static const std::regex hex(R"(^ *(\$|x|X|0x|0X)([0-9a-fA-F]+)$)");
    std::smatch m;
    if (std::regex_match(text, m, decimal)) {
        const std::string digits = Significant(m[2].str());
        // 2147483647 has ten digits, so anything longer is out of range. Ten digits always fit in
        // 64 bits, which is why the result of from_chars needs no check.
        if (digits.size() > 10)
            return std::nullopt;
        std::int64_t magnitude = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        // The sign is applied in 64 bits so that -2147483648 is accepted, although its magnitude
        // does not fit in 32 signed bits.
        const std::int64_t value = m[1].str() == "-" ? -magnitude : magnitude;
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    if (std::regex_match(text, m, hex)) {
        const std::string digits = Significant(m[2].str());
        // Eight hexadecimal digits fill 32 bits. They are taken as a bit pattern, so "$FFFFFFFF"
        // is -1 and not out of range.
        if (digits.size() > 8)
            return std::nullopt;
        std::uint32_t value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        return static_cast<std::int32_t>(value);
    }
    return std::nullopt;
}

} // namespace

int NumberText(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto got = TextToInt(text);
    // Comparing the optionals covers refusals too: both sides must reject the text or both must
    // give the same value.
    Check(got == Reference(text), "TextToInt disagrees with the grammar's reading");

    // Hexadecimal text always reads back as the same 32 bits.
    if (got) {
        const auto bits = static_cast<std::uint32_t>(*got);
        // The input's length also picks the second argument, 0 to 11, and the result must have at
        // least that many characters, and one even for 0.
        const std::string hex = HexText(bits, static_cast<int>(size % 12));
        Check(hex.size() >= size % 12 && hex.size() >= 1, "HexText cut its digits");
        Check(TextToInt("$" + hex) == got, "HexText does not read back");
    }
    return 0;
}

} // namespace quorvane::fuzz

#ifdef QUORVANE_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return quorvane::fuzz::NumberText(data, size);
}
#endif
