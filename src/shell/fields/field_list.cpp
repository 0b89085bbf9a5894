/*
 * Looks up every id through one FieldIndex, records where its data lies and how much of it is
 * inside the image, and sorts the result by address.
 */
#include "shell/fields/field_list.h"

#include "shell/fields/field_index.h"

#include <algorithm>

namespace quorvane {

std::vector<ListedField> ListFields(std::span<const std::uint8_t> image)
{
    const FieldIndex index(image);
    std::vector<ListedField> fields;
    for (std::int32_t id = 0; id < kFieldIdCount; ++id) {
        const auto located = index.LocateField(id);
        if (!located)
            continue;
        ListedField field;
        field.id = id;
        field.dataOffset = located->DataOffset();
        field.length = FieldDataLength(image, located->headerOffset);
        // With 100 image bytes and data at 94, an announced length of 16 leaves 6 present.
        field.presentLength =
            std::min<std::int32_t>(field.length, static_cast<std::int32_t>(image.size()) - field.dataOffset);
        fields.push_back(field);
    }
    std::ranges::sort(fields, {}, &ListedField::dataOffset);
    return fields;
}

std::span<const std::uint8_t> FieldData(std::span<const std::uint8_t> image, const ListedField &field)
{
    // Stays in range only with the image the field was listed from.
    return image.subspan(static_cast<std::size_t>(field.dataOffset), static_cast<std::size_t>(field.presentLength));
}

} // namespace quorvane
