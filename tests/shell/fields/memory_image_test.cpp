/*
 * Checks that an image object can be filled again and again and shows only the bytes of its latest
 * fill. One test puts a short file over a long one and confirms that three ways of searching no
 * longer find the old field; another goes past ImageCapacity and expects a cut image with the
 * outcome Truncated.
 */
#include "shell/fields/field_index.h"
#include "shell/fields/field_locate.h"
#include "shell/fields/field_scanner.h"
#include "shell/fields/memory_image.h"
#include "shell/fields/field_image_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvane {
namespace {

using test_support::FieldImageBuilder;

TEST(MemoryImageTest, StartsEmpty)
{
    const MemoryImage image;
    EXPECT_EQ(image.ImageSize(), 0);
    EXPECT_TRUE(image.Bytes().empty());
    EXPECT_EQ(image.Outcome(), FillOutcome::Complete);
}

TEST(MemoryImageTest, ShorterFileAfterLongerHidesTheStaleTail)
{
    MemoryImage image;
    const auto longer = FieldImageBuilder(1000).Record(500, 42, 0x03).Record(10, 0, 0x08).Take();
    ASSERT_EQ(image.Fill(longer), FillOutcome::Complete);
    // The field must be found here first, or the failed searches below would prove nothing.
    ASSERT_EQ(FieldScanner(image.Bytes()).LocateField(42), (LocatedField{500, false}));

    const auto shorter = FieldImageBuilder(100, 0x11).Take();
    ASSERT_EQ(image.Fill(shorter), FillOutcome::Complete);
    EXPECT_EQ(image.ImageSize(), 100);
    // The image is sized to the shorter file: no search reaches the old bytes.
    EXPECT_EQ(image.Bytes().size(), 100u);
    // A marker value: a search that finds nothing returns 0 and must leave the offset as it was.
    std::int32_t offset = -1;
    EXPECT_EQ(LocateField(image.Bytes(), 42), std::nullopt);
    EXPECT_EQ(FieldIndex(image.Bytes()).SearchField(42, offset), 0);
    EXPECT_EQ(FieldScanner(image.Bytes()).SearchField(42, offset), 0);
    EXPECT_EQ(offset, -1);

    ASSERT_EQ(image.Fill({}), FillOutcome::Complete);
    EXPECT_EQ(image.ImageSize(), 0);
}

TEST(MemoryImageTest, LongerThanCapacityKeepsTheFirstPart)
{
    MemoryImage image;
    // Exactly the capacity is still Complete; a single byte more is Truncated.
    for (const std::size_t size : {std::size_t{ImageCapacity}, std::size_t{ImageCapacity} + 1, std::size_t{ImageCapacity} + 4096}) {
        std::vector<std::uint8_t> bytes(size);
        // A period of 251 is out of step with power-of-two blocks, so a block copied from the
        // wrong place would show.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i % 251);
        const auto outcome = image.Fill(bytes);
        EXPECT_EQ(outcome, size > static_cast<std::size_t>(ImageCapacity) ? FillOutcome::Truncated : FillOutcome::Complete);
        EXPECT_EQ(image.ImageSize(), ImageCapacity);
        EXPECT_TRUE(std::ranges::equal(image.Bytes(), std::span(bytes).first(ImageCapacity)));
    }
}

} // namespace
} // namespace quorvane
