/*
 * Formats the bytes at the cursor as binary, integer, floating-point, semi-octet and IMEI texts.
 * The functions share no state, and a value whose bytes run out becomes the dash. Integers and
 * floats go through one byte-order step and one decimal formatter, and the IMEI check combines the
 * digit reader with the Luhn sum.
 */
#include "hexeditor/document/decoders.h"

#include "platform/posix/hex_bytes.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <numeric>

namespace quorvane {

namespace {

// Called-party BCD digits (TS 24.008): 0xF is the filler and never shown.
constexpr std::string_view kSemiOctetDigits = "0123456789*#abc";
constexpr std::uint8_t kFiller = 0x0F;

// The first `width` bytes as an unsigned number, in the byte order given.
std::uint64_t Assemble(std::span<const std::uint8_t> bytes, std::size_t width, ByteOrder order)
{
    // Callers must have checked that `width` bytes exist, as first() does not. Little-endian input
    // is walked backwards, so 34 12 becomes 0x1234.
    const auto first = bytes.first(width);
    const auto shift = [](std::uint64_t value, std::uint8_t b) { return value << 8 | b; };
    return order == ByteOrder::Big ? std::accumulate(first.begin(), first.end(), std::uint64_t{0}, shift)
                                   : std::accumulate(first.rbegin(), first.rend(), std::uint64_t{0}, shift);
}

template <typename Number>
std::string Decimal(Number value)
{
    // Room for the longest result, a double of about 24 characters, so the conversion cannot fail
    // and its error code is not looked at.
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, result.ptr);
}

template <typename Float>
std::string FloatValueText(Float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    return Decimal(value);
}

} // namespace

std::string BinaryText(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::string(kPastEnd);
    std::string text(8, '0');
    for (int bit = 0; bit < 8; ++bit) {
        if (bytes[0] & (0x80u >> bit))
            text[static_cast<std::size_t>(bit)] = '1';
    }
    return text;
}

std::string IntegerText(std::span<const std::uint8_t> bytes, std::size_t width, bool isSigned, ByteOrder order)
{
    if (bytes.size() < width)
        return std::string(kPastEnd);
    const std::uint64_t value = Assemble(bytes, width, order);
    if (!isSigned)
        return Decimal(value);
    // Sign-extended from the width's top bit.
    const unsigned unused = 64 - 8 * static_cast<unsigned>(width);
    // The cast binds before the right shift, which therefore copies the sign. For one byte 0xFF,
    // unused is 56: the byte moves to the top and comes back as -1.
    return Decimal(static_cast<std::int64_t>(value << unused) >> unused);
}

std::string FloatText(std::span<const std::uint8_t> bytes, std::size_t width, ByteOrder order)
{
    if (bytes.size() < width)
        return std::string(kPastEnd);
    const std::uint64_t bits = Assemble(bytes, width, order);
    if (width == sizeof(float))
        return FloatValueText(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    return FloatValueText(std::bit_cast<double>(bits));
}

std::string SemiOctetText(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::string(kPastEnd);
    std::string text;
    // 21 F3 gives "123": low nibble first, until the filler ends the text. Any other nibble is at
    // most 0xE, the last index of the digit table.
    for (const std::uint8_t b : bytes.first(std::min(bytes.size(), kSemiOctetBytes))) {
        for (const std::uint8_t nibble : {static_cast<std::uint8_t>(b & 0x0F), static_cast<std::uint8_t>(b >> 4)}) {
            if (nibble == kFiller)
                return text;
            text += kSemiOctetDigits[nibble];
        }
    }
    return text;
}

std::string ImeiDigits(std::span<const std::uint8_t> data)
{
    data = data.first(std::min(data.size(), kImeiBytes));
    std::string text;
    // Data byte 0 and the low nibble of byte 1 give no digits. A high nibble above 9 becomes two
    // characters here, such as "10".
    if (data.size() > 1)
        text += std::to_string(data[1] >> 4);
    for (std::size_t i = 2; i < data.size(); ++i) {
        text += HexDigit(data[i]);
        text += HexDigit(data[i] >> 4);
    }
    return text;
}

std::optional<int> LuhnCheckDigit(std::string_view digits)
{
    if (digits.size() < 14)
        return std::nullopt;
    int sum = 0;
    for (std::size_t i = 0; i < 14; ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        // Every second digit from the left, counting from the second, is
        // doubled and its two digits added.
        const int d = (c - '0') * (i % 2 == 1 ? 2 : 1);
        sum += d / 10 + d % 10;
    }
    // For 49015420323751 the sum is 52, so the digit is 8. The outer remainder turns 10 into 0
    // when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

std::string ImeiCheckText(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kImeiBytes)
        return std::string(kPastEnd);
    const std::string digits = ImeiDigits(bytes);
    const std::optional<int> check = LuhnCheckDigit(digits);
    // The length matters even if all characters are decimal: a first nibble above 9 makes the text
    // 16 characters long.
    if (!check || digits.size() != 15 || digits[14] < '0' || digits[14] > '9')
        return digits + " (not 15 decimal digits)";
    if (digits[14] - '0' == *check)
        return digits + " (check digit correct)";
    return digits + " (check digit should be " + std::to_string(*check) + ")";
}

} // namespace quorvane
