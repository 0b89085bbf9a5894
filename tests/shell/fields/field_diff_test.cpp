/*
 * Checks how DiffFields compares the fields of two images, A and B. The table starts from one
 * working image, changes a copy in a single way and expects exactly one difference with the right
 * flags. The tests after it cover changes outside the fields, a record cut by the image's end, and
 * the order of the results.
 */
#include "shell/fields/field_diff.h"

#include "support/case_names.h"
#include "shell/fields/field_image_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quorvane {
namespace {

using test_support::FieldImageBuilder;
using Bytes = std::vector<std::uint8_t>;

// The working image every case changes one way.
FieldImageBuilder Working()
{
    // The builder is returned as a value of its own, so a case can change its copy without
    // touching image A or another case.
    return std::move(FieldImageBuilder(0x200).Record(0x10, 0, 0x08, Bytes{8, 1, 2, 3, 4, 5, 6, 7, 8})
                         .Record(0x40, 251, 0x02, Bytes{0x0A, 0x1B, 0x2C}));
}

struct DiffCase {
    const char *name;
    // Applied to image B only; A stays the working image.
    std::function<void(FieldImageBuilder &)> change;
    std::int32_t id;
    bool onlyInA;
    bool onlyInB;
    bool address;
    bool length;
    bool data;
};

class FieldDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(FieldDiffTest, NamesTheOneFieldThatDiffersAndHow)
{
    const DiffCase &c = GetParam();
    const auto a = Working().Bytes();
    FieldImageBuilder changed = Working();
    c.change(changed);
    const auto differences = DiffFields(a, changed.Bytes());
    ASSERT_EQ(differences.size(), 1u);
    const FieldDifference &d = differences.front();
    EXPECT_EQ(d.id, c.id);
    // A field that only one image has is told by which of the two sides is set.
    EXPECT_EQ(d.a.has_value() && !d.b.has_value(), c.onlyInA);
    EXPECT_EQ(d.b.has_value() && !d.a.has_value(), c.onlyInB);
    EXPECT_EQ(d.Presence(), c.onlyInA || c.onlyInB);
    EXPECT_EQ(d.address, c.address);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.data, c.data);
}

// A record is four header bytes, the length byte last, then the data. For the record at 0x40, 0x43
// is therefore the length byte and 0x45 the second data byte. Length byte 3 means four data bytes
// instead of three, so length and data both differ. Changing 0x42 spoils the header and the field
// is gone. A move has to wipe the old header first, or the record would still be found there.
const DiffCase kDiffCases[] = {
    {"one data byte", [](FieldImageBuilder &b) { b.Put(0x45, Bytes{0x11}); }, 251, false, false, false, false, true},
    {"record moved", [](FieldImageBuilder &b) { b.Put(0x40, Bytes(4, 0xFF)).Record(0x80, 251, 0x02, Bytes{0x0A, 0x1B, 0x2C}); },
     251, false, false, true, false, false},
    {"length byte", [](FieldImageBuilder &b) { b.Put(0x43, Bytes{0x03}); }, 251, false, false, false, true, true},
    {"field removed", [](FieldImageBuilder &b) { b.Put(0x42, Bytes{0x41}); }, 251, true, false, false, false, false},
    {"field added", [](FieldImageBuilder &b) { b.Record(0x100, 77, 0x00, Bytes{1}); }, 77, false, true, false, false, false},
    {"imei digit", [](FieldImageBuilder &b) { b.Put(0x16, Bytes{0x99}); }, 0, false, false, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, FieldDiffTest, ::testing::ValuesIn(kDiffCases), quorvane::testing::CaseNameOf{});

TEST(FieldDiffTest, SameFieldsInImagesThatDifferElsewhereAreNoDifference)
{
    const auto a = Working().Bytes();
    // The bytes at 0x180 lie behind both records and form no header of their own.
    const auto b = Working().Put(0x180, Bytes{1, 2, 3, 4}).Bytes();
    EXPECT_TRUE(DiffFields(a, b).empty());
    EXPECT_TRUE(DiffFields(a, a).empty());
}

TEST(FieldDiffTest, ARecordCutByTheEndDiffersFromTheWholeOne)
{
    // Same address and announced length; only two of three data bytes lie
    // inside the shorter image.
    const auto whole = FieldImageBuilder(0x48).Record(0x40, 9, 0x02, Bytes{1, 2, 3}).Bytes();
    // The data would fill 0x44 to 0x46, but this image ends after 0x45.
    const auto cut = FieldImageBuilder(0x46).Record(0x40, 9, 0x02, Bytes{1, 2, 3}).Bytes();
    const auto differences = DiffFields(whole, cut);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_TRUE(differences[0].data);
    EXPECT_FALSE(differences[0].length);
}

TEST(FieldDiffTest, DifferencesComeInIdOrder)
{
    // Field 300 lies before field 2, so address order would give the opposite result. The other
    // image holds no record, which makes both fields differ.
    const auto a = FieldImageBuilder(0x100).Record(0x10, 300, 0x00, Bytes{1}).Record(0x20, 2, 0x00, Bytes{1}).Bytes();
    const Bytes b(0x100, 0xFF);
    const auto differences = DiffFields(a, b);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0].id, 2);
    EXPECT_EQ(differences[1].id, 300);
}

} // namespace
} // namespace quorvane
