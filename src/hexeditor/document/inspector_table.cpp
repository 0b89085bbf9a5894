/*
 * Builds the rows for one offset by clipping the bytes once and giving that same span to a decoder
 * for each value; the byte order reaches only the integers and floats.
 */
#include "hexeditor/document/inspector_table.h"

#include "hexeditor/document/text_decoders.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace quorvane {

std::string OffsetText(std::int64_t offset)
{
    // The longest text has 41 characters (16 hex digits, a sign with 19 decimal digits, 5 of
    // punctuation and prefix), so nothing is cut and n is the full length.
    char text[48];
    const int n =
        std::snprintf(text, sizeof text, "0x%04" PRIX64 " (%" PRId64 ")", static_cast<std::uint64_t>(offset), offset);
    return std::string(text, static_cast<std::size_t>(n));
}

std::vector<InspectorRow> InspectorTable(std::int64_t offset, std::span<const std::uint8_t> bytes, ByteOrder order)
{
    // The span's first() must not be asked for more than it holds, hence the minimum near the
    // document's end.
    bytes = bytes.first(std::min(bytes.size(), kInspectorBytes));
    const auto integer = [&](std::string_view label, std::string_view key, std::size_t width, bool isSigned) {
        // A single byte reads the same in either order, so only widths above 1 are marked as
        // ordered.
        return InspectorRow{label, key, width > 1, IntegerText(bytes, width, isSigned, order)};
    };
    return {
        {"Offset", "offset", false, OffsetText(offset)},
        {"Binary", "binary", false, BinaryText(bytes)},
        integer("Int8", "int8", 1, true),
        integer("UInt8", "uint8", 1, false),
        integer("Int16", "int16", 2, true),
        integer("UInt16", "uint16", 2, false),
        integer("Int32", "int32", 4, true),
        integer("UInt32", "uint32", 4, false),
        integer("Int64", "int64", 8, true),
        integer("UInt64", "uint64", 8, false),
        {"Float32", "float32", true, FloatText(bytes, 4, order)},
        {"Float64", "float64", true, FloatText(bytes, 8, order)},
        {"ANSI", "ansi", false, AnsiCharText(bytes)},
        {"UTF-8", "utf8", false, LeadingUtf8Text(bytes)},
        {"Semi-octets", "semi_octets", false, SemiOctetText(bytes)},
        {"IMEI (field 0)", "imei", false, ImeiCheckText(bytes)},
        {"GSM 7-bit", "gsm7", false, Gsm7Text(bytes)},
        {"UCS-2", "ucs2", false, Ucs2Text(bytes)},
    };
}

} // namespace quorvane
