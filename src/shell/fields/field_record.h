#pragma once

// Layout of a field record inside the memory image:
//   byte 0  (id * 4) mod 256      byte 2  marker 0x40
//   byte 1  (id / 64) mod 256     byte 3  data length - 1
//   then 1 to 256 data bytes.
// Field 0 is the record 00 00 40 08 with nine data bytes holding the IMEI.

#include <cstdint>
#include <optional>
#include <span>

namespace quorvane {

inline constexpr std::uint8_t kFieldMarker = 0x40;
inline constexpr std::uint8_t kFieldZeroLengthByte = 0x08;
inline constexpr std::int32_t kFieldHeaderSize = 4;
inline constexpr std::int32_t kFieldZeroLength = 9;
inline constexpr int kFieldIdCount = 16384; // ids are 14-bit

// Bytes 0 and 1 of a header read as a little-endian word: id * 4, keeping
// only the low 14 bits of the id (16384 packs like 0, -1 like 16383).
[[nodiscard]] constexpr std::uint16_t PackFieldId(std::uint32_t id)
{
    return static_cast<std::uint16_t>(id * 4u);
}

// Where a search found a record: its header offset and whether it matched
// by the four-byte field-0 rule.
struct LocatedField {
    std::int32_t headerOffset = -1;
    bool isFieldZero = false;

    [[nodiscard]] std::int32_t DataOffset() const { return headerOffset + kFieldHeaderSize; }
    friend bool operator==(const LocatedField &, const LocatedField &) = default;
};

// The data length a header announces (its length byte + 1); the header must
// lie inside `image`.
[[nodiscard]] inline std::int32_t FieldDataLength(std::span<const std::uint8_t> image, std::int32_t headerOffset)
{
    return image[static_cast<std::size_t>(headerOffset) + 3] + 1;
}

} // namespace quorvane
