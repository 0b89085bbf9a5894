#include "shell/fields/field_list.h"

#include "shell/fields/field_image_builder.h"
#include "shell/fields/field_locate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quorvane {
namespace {

using test_support::FieldImageBuilder;
using Bytes = std::vector<std::uint8_t>;

TEST(FieldListTest, ListsTheFirstRecordOfEachIdInAddressOrder)
{
    const auto image = FieldImageBuilder(0x400)
                           .Record(0x300, 5, 0x01, Bytes{0xAA, 0xBB})
                           .Record(0x100, 251, 0x02, Bytes{1, 2, 3})
                           .Record(0x200, 251, 0x00, Bytes{9}) // a later record of the same id does not count
                           .Record(0x020, 0, 0x08)
                           .Bytes();
    const std::vector<ListedField> expected{
        {0, 0x024, 9, 9},
        {251, 0x104, 3, 3},
        {5, 0x304, 2, 2},
    };
    EXPECT_EQ(ListFields(image), expected);
}

TEST(FieldListTest, FieldZeroNeedsItsFourByteHeaderAndOffsetZeroCounts)
{
    // 00 00 40 05 is a record of id 0 but not field 0; a header at offset 0
    // is found by Find Field, so the list shows it too.
    const auto image = FieldImageBuilder(0x100).Record(0, 7, 0x00, Bytes{0x11}).Record(0x40, 0, 0x05).Bytes();
    const std::vector<ListedField> expected{{7, 4, 1, 1}};
    EXPECT_EQ(ListFields(image), expected);
}

TEST(FieldListTest, RecordCutByTheImageEndKeepsItsAnnouncedLength)
{
    const auto image = FieldImageBuilder(0x30).Record(0x28, 9, 0x0F).Bytes();
    const auto fields = ListFields(image);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].length, 16);
    EXPECT_EQ(fields[0].presentLength, 4);
    EXPECT_EQ(FieldData(image, fields[0]).size(), 4u);
}

TEST(FieldListTest, TinyImagesHoldNoField)
{
    for (std::size_t size : {0u, 1u, 4u}) {
        const Bytes image(size, 0x40);
        EXPECT_TRUE(ListFields(image).empty()) << size;
    }
}

// Every listed field is what Find Field finds for its id, and no id that
// Find Field finds is missing, on images full of chance records.
TEST(FieldListTest, AgreesWithFindFieldOnRandomImages)
{
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const auto image = FieldImageBuilder(0x8000).Randomize(seed).Bytes();
        const auto fields = ListFields(image);
        EXPECT_TRUE(std::ranges::is_sorted(fields, {}, &ListedField::dataOffset));
        std::vector<std::int32_t> listedIds;
        for (const auto &field : fields) {
            const auto located = LocateField(image, field.id);
            ASSERT_TRUE(located.has_value()) << field.id;
            EXPECT_EQ(located->DataOffset(), field.dataOffset) << field.id;
            listedIds.push_back(field.id);
        }
        std::ranges::sort(listedIds);
        for (std::int32_t id = 0; id < kFieldIdCount; ++id) {
            EXPECT_EQ(LocateField(image, id).has_value(), std::ranges::binary_search(listedIds, id)) << id;
        }
    }
}

} // namespace
} // namespace quorvane
