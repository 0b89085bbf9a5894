#pragma once

// Bytes as hexadecimal text, written in one place for every part that shows
// them (the report's DATA line, the export, JSON, messages, the editor's
// cells): each byte as two upper-case digits, the high one first, each pair
// followed by `after` (the export's blank, nothing for the report).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

// The digit of a value 0 to 15.
[[nodiscard]] constexpr char HexDigit(unsigned value)
{
    return "0123456789ABCDEF"[value & 0x0F];
}

void AppendHexBytes(std::string &out, std::span<const std::uint8_t> bytes, std::string_view after = {});
[[nodiscard]] std::string HexBytes(std::span<const std::uint8_t> bytes, std::string_view after = {});

} // namespace quorvane
