/*
 * Builds the one-line text of a field difference: the id, what differs, and the address, length
 * and data of each side that holds the field.
 */
#include "shell/fields/field_diff_text.h"

#include "platform/posix/hex_bytes.h"
#include "shell/fields/number_text.h"

namespace quorvane {

std::string DifferingParts(const FieldDifference &difference)
{
    std::string parts;
    const auto add = [&](bool differs, const char *name) {
        if (!differs)
            return;
        if (!parts.empty())
            parts += ", ";
        parts += name;
    };
    add(difference.address, "address");
    add(difference.length, "length");
    add(difference.data, "data");
    return parts;
}

// LEN shows the announced length while DATA has only the bytes inside the image, so a cut record
// shows fewer bytes than LEN says.
std::string FieldSideText(std::span<const std::uint8_t> image, const ListedField &field)
{
    return "ADDR " + HexText(static_cast<std::uint32_t>(field.dataOffset), 4) + " LEN " +
           HexText(static_cast<std::uint32_t>(field.length), 2) + " DATA " + HexBytes(FieldData(image, field));
}

std::string FieldDifferenceLine(const FieldDifference &difference, std::span<const std::uint8_t> a,
                                std::span<const std::uint8_t> b)
{
    const std::string id = std::to_string(difference.id);
    // At least one side must hold the field. These two checks come first because the last return
    // dereferences both sides.
    if (!difference.b)
        return id + " only in A: " + FieldSideText(a, *difference.a);
    if (!difference.a)
        return id + " only in B: " + FieldSideText(b, *difference.b);
    return id + " differs in " + DifferingParts(difference) + ": A " + FieldSideText(a, *difference.a) + "; B " +
           FieldSideText(b, *difference.b);
}

} // namespace quorvane
