#pragma once

// The searches as plain scans, byte by byte from the lowest offset. This is
// the reference the faster FieldIndex must agree with; a whole export through
// it costs one pass over the image per id.

#include "shell/fields/field_search.h"

#include <cstdint>
#include <span>

namespace quorvane {

class FieldScanner final : public FieldSearch {
public:
    // `image` is the image's bytes, offsets 0 to ImageSize - 1; it must outlive the scanner.
    explicit FieldScanner(std::span<const std::uint8_t> image) : m_image(image) {}

    [[nodiscard]] std::optional<LocatedField> LocateField(std::int32_t id) const override;
    [[nodiscard]] int SearchField(std::uint16_t id, std::int32_t &DataOffset) const override;
    [[nodiscard]] int SearchFieldZero(std::int32_t &DataOffset) const override;

private:
    std::span<const std::uint8_t> m_image;
};

} // namespace quorvane
