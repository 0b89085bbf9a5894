#pragma once

// The bytes at the cursor read as numbers and as the digits phones store,
// for the data inspector and `quorvane-cli inspect`. Bytes in, texts out.
//
// `bytes` are the document's bytes from the cursor on, as many as it has
// (the callers pass at most kInspectorBytes). A value that needs a byte
// past their end is kPastEnd: the next byte in memory is never taken for
// the document's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

// An em dash.
inline constexpr std::string_view kPastEnd = "\u2014";

enum class ByteOrder { Little, Big };

// The first byte's eight binary digits, the most significant first.
[[nodiscard]] std::string BinaryText(std::span<const std::uint8_t> bytes);

// The first `width` bytes (1, 2, 4 or 8) as an integer, in decimal.
[[nodiscard]] std::string IntegerText(std::span<const std::uint8_t> bytes, std::size_t width, bool isSigned,
                                      ByteOrder order);

// The first `width` bytes (4 or 8) as an IEEE 754 number: the shortest
// decimal that reads back as the same value ("1.5", "-0", "1e-45" for the
// smallest float32 denormal), or "NaN", "+Inf", "-Inf".
[[nodiscard]] std::string FloatText(std::span<const std::uint8_t> bytes, std::size_t width, ByteOrder order);

// How far a number stored in semi-octets is read.
inline constexpr std::size_t kSemiOctetBytes = 10;

// Digits as GSM stores numbers (IMSI, phone numbers): two per byte, the low
// nibble first, at most kSemiOctetBytes bytes. A nibble of 0xF is the
// filler that ends them; 0xA to 0xE are "*", "#", "a", "b" and "c" of the
// called-party number coding. Digits end at the last byte there is too.
[[nodiscard]] std::string SemiOctetText(std::span<const std::uint8_t> bytes);

// The data length of field 0, whose bytes hold the IMEI.
inline constexpr std::size_t kImeiBytes = 9;

// The IMEI digits of field 0's data bytes exactly as Find Field's IMEI line
// writes them: the high nibble of data byte 1 in decimal, then two digits
// for each of data bytes 2 to 8, the low nibble first, in upper-case hex.
// Only the bytes given count: missing ones give no digits.
[[nodiscard]] std::string ImeiDigits(std::span<const std::uint8_t> data);

// The Luhn check digit for the first 14 characters of `digits`; none when
// they are fewer or not all decimal digits.
[[nodiscard]] std::optional<int> LuhnCheckDigit(std::string_view digits);

// The IMEI Find Field would report if field 0's data started at the first
// byte, with its check digit verified: "490154203237518 (check digit
// correct)", "490154203237519 (check digit should be 8)", or the digits
// followed by "(not 15 decimal digits)". kPastEnd with fewer than
// kImeiBytes bytes.
[[nodiscard]] std::string ImeiCheckText(std::span<const std::uint8_t> bytes);

} // namespace quorvane
