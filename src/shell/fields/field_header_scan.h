#pragma once

// The walk both fast searches share: every header offset from `firstHeader`
// to size - 5 whose marker byte is in place, found by jumping from marker to
// marker with memchr. Images hold few 0x40 bytes between records, so this
// runs at memory speed where a byte-by-byte loop does not.

#include "shell/fields/field_record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace quorvane {

// Calls visit(header) with a pointer to each candidate header, in offset
// order; visit returns false to stop the walk.
template <typename Visit>
void ForEachFieldHeader(std::span<const std::uint8_t> image, std::size_t firstHeader, Visit visit)
{
    if (image.size() < firstHeader + kFieldHeaderSize + 1)
        return;
    const std::uint8_t *cursor = image.data() + firstHeader + 2;
    const std::uint8_t *const end = image.data() + image.size() - 2; // one past the last marker position
    while (cursor < end) {
        const auto *marker = static_cast<const std::uint8_t *>(
            std::memchr(cursor, kFieldMarker, static_cast<std::size_t>(end - cursor)));
        if (marker == nullptr || !visit(marker - 2))
            return;
        cursor = marker + 1;
    }
}

} // namespace quorvane
