#pragma once

// The data inspector's table: every value shown for the bytes at one
// offset, in the order shown, each under its label. The window's inspector
// and `quorvane-cli inspect` both show this table, so they never disagree.

#include "hexeditor/document/decoders.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The most bytes a value reads: 32 UTF-8 characters of four bytes, or 32
// UCS-2 characters that are all surrogate pairs.
inline constexpr std::size_t kInspectorBytes = 128;

struct InspectorRow {
    std::string_view label; // "Int16", as the window shows it
    std::string_view key;   // "int16", for JSON
    // The value depends on the byte order: a row of each order.
    bool ordered = false;
    std::string value;
};

// The rows for the document's bytes from `offset` on (at most
// kInspectorBytes of them; fewer where the document ends), the integers and
// floats in `order`.
[[nodiscard]] std::vector<InspectorRow> InspectorTable(std::int64_t offset, std::span<const std::uint8_t> bytes,
                                                       ByteOrder order);

// "0x0104 (260)": at least four hex digits, then the decimal.
[[nodiscard]] std::string OffsetText(std::int64_t offset);

} // namespace quorvane
