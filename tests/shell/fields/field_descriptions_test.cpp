/*
 * Builds an image with four fields and an ini text, then checks that DescribeFields gives each
 * listed field the same line as BuildFieldReport gives for its typed id. The two take different
 * ways to the ini text: one gets it whole, the other asks through a lookup for one key at a time.
 */
#include "shell/fields/field_descriptions.h"

#include "shell/fields/field_image_builder.h"
#include "shell/fields/field_report.h"
#include "shell/fields/profile_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

using test_support::FieldImageBuilder;
using Bytes = std::vector<std::uint8_t>;

// Every listed field is described as Find Field describes it when its id is
// typed: the same key, the same decoding and cuts.
TEST(FieldDescriptionsTest, MatchTheFindFieldReportForTheTypedId)
{
    const auto image = FieldImageBuilder(0x400)
                           .Record(0x020, 0, 0x08)
                           .Record(0x100, 251, 0x02, Bytes{1, 2, 3})
                           .Record(0x200, 5, 0x00, Bytes{9})
                           .Record(0x300, 77, 0x00, Bytes{4})
                           .Bytes();
    const std::string ini = "[Field Infos]\n"
                            "0=IMEI\n"
                            "251=\xD0\xE5\xE6\xE8\xEC \xF1\xE5\xF2\xE8\n" // Windows-1251
                            "5=\"quoted\"\n"
                            "[Other]\n"
                            "77=not this section\n";
    const auto fields = ListFields(image);
    ASSERT_EQ(fields.size(), 4U);
    const auto lines = DescribeFields(fields, ini);
    ASSERT_EQ(lines.size(), fields.size());
    const DescriptionLookup lookup = [&](std::string_view key) {
        // A missing key becomes an empty text here, as DescribeFields also has to show it.
        return ProfileValue(ini, kInfosSection, key).value_or(std::string());
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldReport report = BuildFieldReport(image, std::to_string(fields[i].id), lookup);
        ASSERT_GE(report.lines.size(), 2U);
        // The second line of the report holds the description; the size check above guards this
        // access.
        EXPECT_EQ(lines[i], report.lines[1]) << "field " << fields[i].id;
    }
    // Index 1 is field 251 because the list follows the records' addresses: 0, 251, 5, 77. Sorted
    // by id it would be field 5. The ini bytes are not valid UTF-8, so they are read as
    // Windows-1251.
    EXPECT_EQ(lines[1], "\xD0\xA0\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBC \xD1\x81\xD0\xB5\xD1\x82\xD0\xB8"); // "Режим сети"
    // Field 77 has its key only under [Other], and a key in another section must not be used.
    EXPECT_EQ(lines[3], "");
}

} // namespace
} // namespace quorvane
