/*
 * Finds the first header of one id by giving ForEachFieldHeader a visitor that compares id bytes,
 * plus the length byte for field 0.
 */
#include "shell/fields/field_locate.h"

#include "shell/fields/field_header_scan.h"

namespace quorvane {

std::optional<LocatedField> LocateField(std::span<const std::uint8_t> image, std::int32_t id)
{
    const std::uint16_t v = PackFieldId(static_cast<std::uint32_t>(id));
    const auto lo = static_cast<std::uint8_t>(v & 0xFF);
    const auto hi = static_cast<std::uint8_t>(v >> 8);
    std::optional<LocatedField> found;
    ForEachFieldHeader(image, 0, [&](const std::uint8_t *header) {
        if (header[0] == lo && header[1] == hi && (v != 0 || header[3] == kFieldZeroLengthByte)) {
            found = LocatedField{static_cast<std::int32_t>(header - image.data()), v == 0};
            // Ends the walk, so the lowest matching offset is the one returned.
            return false;
        }
        return true;
    });
    return found;
}

} // namespace quorvane
