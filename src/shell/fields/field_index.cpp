/*
 * Walks the image once, noting the first header of each id, and answers later searches from those
 * notes. Field 0 has a separate note because it must also match the length byte.
 */
#include "shell/fields/field_index.h"

#include "shell/fields/field_header_scan.h"

namespace quorvane {

FieldIndex::FieldIndex(std::span<const std::uint8_t> image) : m_image(image)
{
    m_first.fill(-1);
    // Header offsets 1 to size - 5; offset 0 is LocateField's alone.
    const std::uint8_t *const base = image.data();
    ForEachFieldHeader(image, 1, [&](const std::uint8_t *header) {
        // Packed ids are multiples of 4, so a first byte with either low bit set belongs to no id.
        if ((header[0] & 0x03) == 0) {
            // Bytes EC 03 read as 0x03EC, or 1004, and shifting right by 2 gives id 251.
            const auto id = static_cast<std::size_t>((header[0] | (header[1] << 8)) >> 2);
            const auto p = static_cast<std::int32_t>(header - base);
            // Headers arrive in ascending offset order, so keeping the first one keeps the lowest.
            if (m_first[id] < 0)
                m_first[id] = p;
            if (id == 0 && header[3] == kFieldZeroLengthByte && m_firstZero < 0)
                m_firstZero = p;
        }
        return true;
    });
}

std::optional<LocatedField> FieldIndex::LocateField(std::int32_t id) const
{
    const std::uint16_t v = PackFieldId(static_cast<std::uint32_t>(id));
    if (m_image.size() < 5)
        return std::nullopt;
    // Offset 0 is the one place LocateField looks at and the index does not.
    const bool atZero = m_image[2] == kFieldMarker && m_image[0] == (v & 0xFF) && m_image[1] == (v >> 8);
    if (v == 0) {
        if (atZero && m_image[3] == kFieldZeroLengthByte)
            return LocatedField{0, true};
        if (m_firstZero >= 0)
            return LocatedField{m_firstZero, true};
        return std::nullopt;
    }
    if (atZero)
        return LocatedField{0, false};
    if (const std::int32_t p = m_first[v >> 2]; p >= 0)
        return LocatedField{p, false};
    return std::nullopt;
}

// Unlike LocateField, never reports a header at offset 0. DataOffset is left unchanged on a miss,
// and the length returned may run past the image's end.
int FieldIndex::SearchField(std::uint16_t id, std::int32_t &DataOffset) const
{
    const std::int32_t p = m_first[PackFieldId(id) >> 2];
    if (p < 0)
        return 0;
    DataOffset = p + kFieldHeaderSize;
    return FieldDataLength(m_image, p);
}

int FieldIndex::SearchFieldZero(std::int32_t &DataOffset) const
{
    if (m_firstZero < 0)
        return 0;
    DataOffset = m_firstZero + kFieldHeaderSize;
    return kFieldZeroLength;
}

} // namespace quorvane
