/*
 * Finds the lowest header of one id by jumping between marker bytes with memchr and comparing the
 * bytes around each.
 */
#include "shell/field_locate.h"

#include <cstring>

namespace quorvane {

std::optional<LocatedField> LocateField(std::span<const std::uint8_t> image, std::int32_t id)
{
    // The smallest record is four header bytes and one data byte.
    if (image.size() < 5)
        return std::nullopt;
    const std::uint16_t v = PackFieldId(static_cast<std::uint32_t>(id));
    const auto lo = static_cast<std::uint8_t>(v & 0xFF);
    const auto hi = static_cast<std::uint8_t>(v >> 8);
    // Header offsets 0 to size - 5 put the marker at offsets 2 to size - 3.
    const std::uint8_t *const base = image.data();
    const std::uint8_t *cursor = base + 2;
    const std::uint8_t *const end = base + image.size() - 2;
    while (cursor < end) {
        const auto *marker = static_cast<const std::uint8_t *>(
            std::memchr(cursor, kFieldMarker, static_cast<std::size_t>(end - cursor)));
        if (marker == nullptr)
            break;
        const std::uint8_t *header = marker - 2;
        if (header[0] == lo && header[1] == hi && (v != 0 || header[3] == kFieldZeroLengthByte))
            return LocatedField{static_cast<std::int32_t>(header - base), v == 0};
        // Moves on by a single byte because a 0x40 may belong to an id or to data, and the real
        // marker may follow at once.
        cursor = marker + 1;
    }
    return std::nullopt;
}

} // namespace quorvane
