/*
 * Puts the fields of both images into tables indexed by id, then walks the two side by side and
 * keeps the ids whose entries differ.
 */
#include "shell/fields/field_diff.h"

#include "shell/fields/field_record.h"

#include <algorithm>
#include <array>
#include <memory>

namespace quorvane {

namespace {

using FieldsById = std::array<std::optional<ListedField>, kFieldIdCount>;

// ListFields gives at most one record per id, so nothing is overwritten; ids it does not list stay
// empty in `out`.
void ById(std::span<const std::uint8_t> image, FieldsById &out)
{
    for (const ListedField &field : ListFields(image))
        out[static_cast<std::size_t>(field.id)] = field;
}

} // namespace

std::vector<FieldDifference> DiffFields(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    // 16384 optional fields each: too large for the stack of a small thread.
    auto inA = std::make_unique<FieldsById>();
    auto inB = std::make_unique<FieldsById>();
    ById(a, *inA);
    ById(b, *inB);

    std::vector<FieldDifference> differences;
    for (std::size_t id = 0; id < inA->size(); ++id) {
        const auto &fa = (*inA)[id];
        const auto &fb = (*inB)[id];
        if (!fa && !fb)
            continue;
        FieldDifference difference{static_cast<std::int32_t>(id), fa, fb};
        if (fa && fb) {
            difference.address = fa->dataOffset != fb->dataOffset;
            difference.length = fa->length != fb->length;
            // Differing sizes count as unequal, so two records that both announce 4 bytes, one cut
            // to 2 by its image's end, differ in data but not in length.
            difference.data = !std::ranges::equal(FieldData(a, *fa), FieldData(b, *fb));
            if (!difference.address && !difference.length && !difference.data)
                continue;
        }
        differences.push_back(difference);
    }
    return differences;
}

} // namespace quorvane
