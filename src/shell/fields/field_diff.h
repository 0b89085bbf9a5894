#pragma once

// The fields in which two images differ: present in one only, or at another
// address, with another length or other data bytes.

#include "shell/fields/field_list.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvane {

struct FieldDifference {
    std::int32_t id = 0;
    // None where that image does not hold the field.
    std::optional<ListedField> a;
    std::optional<ListedField> b;
    bool address = false;
    bool length = false;
    bool data = false;

    [[nodiscard]] bool Presence() const { return a.has_value() != b.has_value(); }
};

// Ascending by id. Data is compared as far as it lies inside each image, so
// a record cut off by one image's end differs from a whole one.
[[nodiscard]] std::vector<FieldDifference> DiffFields(std::span<const std::uint8_t> a,
                                                      std::span<const std::uint8_t> b);

} // namespace quorvane
