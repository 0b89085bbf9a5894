#pragma once

// First occurrence of every field id, found in one pass over the image, so
// that an export costs one pass instead of one per id. Answers every search
// exactly as FieldScanner does.

#include "shell/fields/field_search.h"

#include <array>
#include <cstdint>
#include <span>

namespace quorvane {

class FieldIndex final : public FieldSearch {
public:
    // `image` is the image's bytes, offsets 0 to ImageSize - 1; it must outlive the index.
    explicit FieldIndex(std::span<const std::uint8_t> image);

    [[nodiscard]] std::optional<LocatedField> LocateField(std::int32_t id) const override;
    [[nodiscard]] int SearchField(std::uint16_t id, std::int32_t &DataOffset) const override;
    [[nodiscard]] int SearchFieldZero(std::int32_t &DataOffset) const override;

private:
    std::span<const std::uint8_t> m_image;
    // Lowest header offset from 1 up whose three bytes match each id; -1 for none.
    std::array<std::int32_t, kFieldIdCount> m_first{};
    // Lowest header offset from 1 up holding 00 00 40 08; -1 for none.
    std::int32_t m_firstZero = -1;
};

} // namespace quorvane
