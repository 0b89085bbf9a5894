#pragma once

// Builds memory images with field records planted where a test wants them.
// Shared by the tests and the benchmarks.

#include "shell/fields/field_record.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace quorvane::test_support {

// The four header bytes of a record: id bytes, marker, length byte.
inline std::vector<std::uint8_t> FieldHeader(std::uint32_t id, std::uint8_t lengthByte)
{
    const std::uint16_t v = PackFieldId(id);
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8), kFieldMarker, lengthByte};
}

class FieldImageBuilder {
public:
    explicit FieldImageBuilder(std::size_t size, std::uint8_t fill = 0xFF) : m_bytes(size, fill) {}

    // Random bytes everywhere, from a fixed seed so failures repeat.
    FieldImageBuilder &Randomize(std::uint32_t seed)
    {
        std::mt19937 random(seed);
        for (auto &b : m_bytes)
            b = static_cast<std::uint8_t>(random());
        return *this;
    }

    // Writes bytes at `offset`, cut at the image's end.
    FieldImageBuilder &Put(std::size_t offset, std::span<const std::uint8_t> bytes)
    {
        for (std::size_t i = 0; i < bytes.size() && offset + i < m_bytes.size(); ++i)
            m_bytes[offset + i] = bytes[i];
        return *this;
    }

    // A record: header, then `data` (which may be shorter than the length
    // byte promises, or be cut by the image's end).
    FieldImageBuilder &Record(std::size_t offset, std::uint32_t id, std::uint8_t lengthByte,
                              std::span<const std::uint8_t> data = {})
    {
        Put(offset, FieldHeader(id, lengthByte));
        return Put(offset + kFieldHeaderSize, data);
    }

    // A record whose data are `lengthByte + 1` bytes counting up from `first`.
    FieldImageBuilder &CountingRecord(std::size_t offset, std::uint32_t id, std::uint8_t lengthByte,
                                      std::uint8_t first = 0)
    {
        std::vector<std::uint8_t> data(std::size_t{lengthByte} + 1);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(first + i);
        return Record(offset, id, lengthByte, data);
    }

    [[nodiscard]] const std::vector<std::uint8_t> &Bytes() const { return m_bytes; }
    [[nodiscard]] std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace quorvane::test_support
