/*
 * Finds field records by testing a header pattern at successive offsets and returning at the first
 * match, so the lowest offset wins. The id is packed once, then split into a low byte expected
 * first and a high byte after it. Nothing is cached between calls.
 */
#include "shell/fields/field_scanner.h"

namespace quorvane {

namespace {

// Reads p to p + 3 unchecked; the callers' loop bounds keep these inside the image.
bool IsFieldZeroHeader(std::span<const std::uint8_t> image, std::size_t p)
{
    return image[p] == 0 && image[p + 1] == 0 && image[p + 2] == kFieldMarker && image[p + 3] == kFieldZeroLengthByte;
}

bool IsHeader(std::span<const std::uint8_t> image, std::size_t p, std::uint8_t lo, std::uint8_t hi)
{
    return image[p] == lo && image[p + 1] == hi && image[p + 2] == kFieldMarker;
}

} // namespace

std::optional<LocatedField> FieldScanner::LocateField(std::int32_t id) const
{
    const std::uint16_t v = PackFieldId(static_cast<std::uint32_t>(id));
    const auto lo = static_cast<std::uint8_t>(v & 0xFF);
    const auto hi = static_cast<std::uint8_t>(v >> 8);
    if (m_image.size() < 5)
        return std::nullopt;
    // The bound leaves room for the four header bytes and one data byte. Adding to p, rather than
    // subtracting from the size, avoids unsigned wraparound on short images.
    for (std::size_t p = 0; p + 5 <= m_image.size(); ++p) {
        if (v != 0 && IsHeader(m_image, p, lo, hi))
            return LocatedField{static_cast<std::int32_t>(p), false};
        if (v == 0 && IsFieldZeroHeader(m_image, p))
            return LocatedField{static_cast<std::int32_t>(p), true};
    }
    return std::nullopt;
}

int FieldScanner::SearchField(std::uint16_t id, std::int32_t &DataOffset) const
{
    const std::uint16_t v = PackFieldId(id);
    const auto lo = static_cast<std::uint8_t>(v & 0xFF);
    const auto hi = static_cast<std::uint8_t>(v >> 8);
    // Starting at 1 skips a record at offset 0, which LocateField would return.
    for (std::size_t p = 1; p + 5 <= m_image.size(); ++p) {
        if (IsHeader(m_image, p, lo, hi)) {
            DataOffset = static_cast<std::int32_t>(p) + kFieldHeaderSize;
            // The stored byte is the length minus one: 0x08 gives 9, 0xFF gives 256.
            return m_image[p + 3] + 1;
        }
    }
    return 0;
}

int FieldScanner::SearchFieldZero(std::int32_t &DataOffset) const
{
    for (std::size_t p = 1; p + 5 <= m_image.size(); ++p) {
        if (IsFieldZeroHeader(m_image, p)) {
            DataOffset = static_cast<std::int32_t>(p) + kFieldHeaderSize;
            return kFieldZeroLength;
        }
    }
    return 0;
}

} // namespace quorvane
