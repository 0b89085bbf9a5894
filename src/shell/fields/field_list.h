#pragma once

// Every field an image holds, as Find Field would find each id: the first
// record per id (field 0 by its four-byte rule), in the order of their
// addresses. Built from one pass over the image.

#include <cstdint>
#include <span>
#include <vector>

namespace quorvane {

struct ListedField {
    std::int32_t id = 0;
    std::int32_t dataOffset = 0;
    // As the header announces it (1 to 256).
    std::int32_t length = 0;
    // Data bytes inside the image; less than `length` only for a record
    // running past the image's end.
    std::int32_t presentLength = 0;

    friend bool operator==(const ListedField &, const ListedField &) = default;
};

// `image` is offsets 0 to ImageSize - 1.
[[nodiscard]] std::vector<ListedField> ListFields(std::span<const std::uint8_t> image);

// The bytes of a listed field that lie inside `image`.
[[nodiscard]] std::span<const std::uint8_t> FieldData(std::span<const std::uint8_t> image, const ListedField &field);

} // namespace quorvane
