/*
 * Checks the text lines and numbers that BuildFieldReport gives for a field number typed as text.
 * A test plants records with FieldImageBuilder, passes the image, the typed text and a description
 * lookup, and compares the whole list of lines. For a found field these are the typed text, its
 * description, address, length and data, then an IMEI line for field 0 and a closing note if the
 * image cuts the record. The lookup is a FakeInfos, an empty one or an ini file.
 */
#include "shell/fields/field_report.h"

#include "shell/fields/field_image_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test_support::FieldImageBuilder;
using Lines = std::vector<std::string>;

// Digits are stored low nibble first, starting with the high nibble of the second byte: 08 is left
// out, 1A gives 1, 32 gives 23, 54 gives 45, and so on to 123456789012345.
const std::vector<std::uint8_t> kImeiData = {0x08, 0x1A, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x54};

// A lookup over a fixed table that also records the keys asked for.
struct FakeInfos {
    // A key missing here yields an empty description, which still takes up a line in the report.
    std::map<std::string, std::string> values;
    std::vector<std::string> asked;
    DescriptionLookup Lookup()
    {
        // The lambda holds a pointer to this object, so the FakeInfos must stay alive and in place
        // while the lookup is in use.
        return [this](std::string_view key) {
            asked.emplace_back(key);
            const auto it = values.find(std::string(key));
            return it == values.end() ? std::string() : it->second;
        };
    }
};

TEST(FieldReportTest, WorkedExampleOfField251)
{
    // The address shown is that of the data, 0x1234 + 4 header bytes = 0x1238, and length byte
    // 0x02 stands for 3 data bytes.
    const auto image = FieldImageBuilder(0x2000).Record(0x1234, 251, 0x02, std::vector<std::uint8_t>{0x0A, 0x1B, 0x2C}).Take();
    FakeInfos infos;
    const auto report = BuildFieldReport(image, "251", infos.Lookup());
    EXPECT_EQ(report.outcome, FieldReportOutcome::Found);
    EXPECT_EQ(report.lines, (Lines{"Field: 251", "", "ADDR: 1238", "LEN : 03", "DATA: 0A1B2C"}));
    EXPECT_EQ(report.dataOffset, 0x1238);
    EXPECT_EQ(report.dataLength, 3);
    EXPECT_EQ(report.presentLength, 3);
    EXPECT_EQ(infos.asked, Lines{"251"});
}

TEST(FieldReportTest, WorkedExampleOfTheImei)
{
    // The header at 20 puts the data at 24, printed as 0018, and length byte 8 gives LEN 09.
    const auto image = FieldImageBuilder(64).Record(20, 0, 0x08, kImeiData).Take();
    const auto report = BuildFieldReport(image, "0", {});
    EXPECT_EQ(report.lines, (Lines{"Field: 0", "", "ADDR: 0018", "LEN : 09", "DATA: 081A32547698103254",
                                   "IMEI: 123456789012345"}));
}

// The number is converted only to find the record. The first line and the lookup key keep the text
// exactly as typed, so "$FB" and "$fb" are different keys for the same field 251. A leading zero
// does not mean octal.
TEST(FieldReportTest, EverySpellingReportsItsFieldAndLooksUpItsOwnText)
{
    const auto image = FieldImageBuilder(0x30).CountingRecord(8, 251, 0x01, 0xA0).Take();
    for (const char *text : {"251", "$FB", "$fb", "xFB", "0xFB", "+251", "0251", " 251"}) {
        FakeInfos infos{{{text, std::string("about ") + text}}, {}};
        const auto report = BuildFieldReport(image, text, infos.Lookup());
        EXPECT_EQ(report.lines, (Lines{std::string("Field: ") + text, std::string("about ") + text, "ADDR: 000C",
                                       "LEN : 02", "DATA: A0A1"}))
            << text;
        // One question per report, with the typed text and not a normalised number.
        EXPECT_EQ(infos.asked, Lines{text});
    }
}

TEST(FieldReportTest, TextThatDoesNotConvertGivesTheTwoErrorLines)
{
    const auto image = FieldImageBuilder(0x30).CountingRecord(8, 251, 0x01).Take();
    // A trailing space is refused although a leading one is accepted above. A failed conversion
    // leaves out the "Field: " line, never asks the lookup and sets the data offset to -1.
    for (const char *text : {"251 ", "", "$", "-$1", "12a"}) {
        FakeInfos infos;
        const auto report = BuildFieldReport(image, text, infos.Lookup());
        EXPECT_EQ(report.outcome, FieldReportOutcome::ConversionError) << text;
        EXPECT_EQ(report.lines, (Lines{"ERROR", "Enter DEC (251 or 231 ...) or HEX ($1F or $BD ...)"}));
        EXPECT_TRUE(infos.asked.empty());
        EXPECT_EQ(report.dataOffset, -1);
    }
}

TEST(FieldReportTest, NumbersMapToFieldsByTheirLow14Bits)
{
    const auto image = FieldImageBuilder(80).Record(4, 0, 0x08, kImeiData).CountingRecord(40, 16383, 0x00, 0x77).Take();
    // 16384 is 0x4000, whose low 14 bits are 0, so it reports field 0 with its IMEI line.
    for (const char *text : {"0", "-0", "$0", "16384"}) {
        const auto report = BuildFieldReport(image, text, {});
        ASSERT_EQ(report.lines.size(), 6u) << text;
        EXPECT_EQ(report.lines[5], "IMEI: 123456789012345") << text;
    }
    // The low 14 bits of -1 are all set, which makes 16383; its data start at 40 + 4 = 0x2C.
    const auto report = BuildFieldReport(image, "-1", {});
    EXPECT_EQ(report.lines, (Lines{"Field: -1", "", "ADDR: 002C", "LEN : 01", "DATA: 77"}));
}

TEST(FieldReportTest, RecordShapesAndPlaces)
{
    // ADDR has at least four digits and grows when needed, as 12304 shows. In the case with
    // nibbles F, the first digit is printed as a decimal number, so F0 gives 15, while later bytes
    // only swap their nibbles: F1 gives 1F, 1F gives F1 and A9 gives 9A.
    const struct {
        const char *name;
        std::vector<std::uint8_t> image;
        const char *text;
        Lines tail; // the lines after "Field: " and the description
        // A negative value also marks the case as not found; the loop derives the expected outcome
        // from it.
        std::int32_t dataOffset;
    } cases[] = {
        {"header at offset 0", FieldImageBuilder(8).CountingRecord(0, 5, 0x00, 0x42).Take(), "5",
         {"ADDR: 0004", "LEN : 01", "DATA: 42"}, 4},
        {"data offset above 0xFFFF", FieldImageBuilder(0x12345).CountingRecord(0x12300, 5, 0x00, 0x42).Take(), "5",
         {"ADDR: 12304", "LEN : 01", "DATA: 42"}, 0x12304},
        {"two records, the lower wins",
         FieldImageBuilder(100).CountingRecord(60, 7, 0x00, 0x01).CountingRecord(30, 7, 0x00, 0x02).Take(), "7",
         {"ADDR: 0022", "LEN : 01", "DATA: 02"}, 0x22},
        {"IMEI with nibbles F",
         FieldImageBuilder(20).Record(1, 0, 0x08, std::vector<std::uint8_t>{0, 0xF0, 0xF1, 0x1F, 0, 0, 0, 0, 0xA9}).Take(),
         "0", {"ADDR: 0005", "LEN : 09", "DATA: 00F0F11F00000000A9", "IMEI: 151FF1000000009A"}, 5},
        {"not found", FieldImageBuilder(100).CountingRecord(30, 7, 0x00).Take(), "8", {"Field not found"}, -1},
        {"image shorter than 5 bytes", std::vector<std::uint8_t>{0x14, 0x00, 0x40, 0x00}, "5", {"Field not found"}, -1},
        {"empty image", {}, "5", {"Field not found"}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = BuildFieldReport(c.image, c.text, {});
        Lines expected{std::string("Field: ") + c.text, ""};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(report.lines, expected);
        EXPECT_EQ(report.dataOffset, c.dataOffset);
        EXPECT_EQ(report.outcome, c.dataOffset < 0 ? FieldReportOutcome::NotFound : FieldReportOutcome::Found);
    }
}

TEST(FieldReportTest, LengthByteFFShowsAllOf256Bytes)
{
    // The length is the length byte plus one, so 0xFF means 256, which no longer fits a byte: LEN
    // grows to three hex digits, and the DATA line holds 6 characters of label plus two for each
    // byte.
    const auto image = FieldImageBuilder(300).CountingRecord(10, 251, 0xFF).Take();
    const auto report = BuildFieldReport(image, "251", {});
    ASSERT_EQ(report.lines.size(), 5u);
    EXPECT_EQ(report.lines[3], "LEN : 100");
    EXPECT_EQ(report.lines[4].size(), 6u + 512u);
    EXPECT_TRUE(report.lines[4].starts_with("DATA: 000102"));
    EXPECT_TRUE(report.lines[4].ends_with("FDFEFF"));
    EXPECT_EQ(report.dataLength, 256);
}

TEST(FieldReportTest, RecordRunningPastTheEndShowsOnlyTheImagesBytes)
{
    // The bytes after the image's end in the vector's allocation are never read:
    // the report sees a span that ends at the image's end.
    const auto full = FieldImageBuilder(40).CountingRecord(30, 12, 0x0F, 0x10).Take();
    // The data start at 34, so a span of 37 bytes leaves 34, 35 and 36. LEN still shows the
    // announced 16, while DATA stops after three bytes.
    const std::span<const std::uint8_t> image = std::span(full).first(37);
    const auto report = BuildFieldReport(image, "12", {});
    EXPECT_EQ(report.lines, (Lines{"Field: 12", "", "ADDR: 0022", "LEN : 10", "DATA: 101112",
                                   "Only 3 of 16 data bytes lie inside the image"}));
    EXPECT_EQ(report.dataLength, 16);
    EXPECT_EQ(report.presentLength, 3);

    // Four data bytes remain, 08 1A 32 54, and the IMEI line shows the digits they hold: 1, 23,
    // 45.
    const auto zero = FieldImageBuilder(30).Record(20, 0, 0x08, kImeiData).Take();
    const auto zeroReport = BuildFieldReport(std::span(zero).first(28), "0", {});
    EXPECT_EQ(zeroReport.lines, (Lines{"Field: 0", "", "ADDR: 0018", "LEN : 09", "DATA: 081A3254",
                                       "IMEI: 12345", "Only 4 of 9 data bytes lie inside the image"}));
}

TEST(FieldReportTest, DescriptionIsDecodedAndLimitedTo2047Characters)
{
    const auto image = FieldImageBuilder(20).CountingRecord(1, 3, 0x00).Take();
    // The byte E6 opens a three-byte sequence in UTF-8, so a run of them is not valid UTF-8 and
    // can only be read as Windows-1251.
    const std::string cyrillic1251(3000, '\xE6');          // ж in Windows-1251
    std::string cyrillicUtf8;
    for (int i = 0; i < 3000; ++i)
        cyrillicUtf8 += "ж";
    // The limit counts characters, not bytes: 2047 of these letters take 4094 bytes in UTF-8.
    std::string expectedCyrillic;
    for (int i = 0; i < 2047; ++i)
        expectedCyrillic += "ж";
    const struct {
        const char *name;
        std::string raw;
        std::string line;
    } cases[] = {
        {"Windows-1251", "\xD0\xE5\xE6\xE8\xEC", "Режим"},
        {"UTF-8", "Режим", "Режим"},
        {"long ASCII", std::string(2100, 'a'), std::string(2047, 'a')},
        {"long Windows-1251", cyrillic1251, expectedCyrillic},
        {"long UTF-8", cyrillicUtf8, expectedCyrillic},
        {"exactly 2047", std::string(2047, 'b'), std::string(2047, 'b')},
        {"NUL ends the value", std::string("before\0after", 12), "before"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeInfos infos{{{"3", c.raw}}, {}};
        const auto report = BuildFieldReport(image, "3", infos.Lookup());
        ASSERT_GE(report.lines.size(), 2u);
        EXPECT_EQ(report.lines[1], c.line);
    }
}

TEST(FieldReportTest, InfosFileLookupReadsSectionFieldInfos)
{
    // The keys are matched as typed: "$FB" has an entry of its own, while "0251" has none and
    // gives an empty line. Field 1000 is not in the image, yet its description is still shown,
    // ahead of the not-found line. A missing file acts like one without entries.
    const auto lookup = InfosFileLookup(std::string(QUORVANE_TEST_DATA) + "/infos.ini");
    const auto image = FieldImageBuilder(20).CountingRecord(1, 251, 0x00).Take();
    EXPECT_EQ(BuildFieldReport(image, "251", lookup).lines[1], "Режим сети; GSM, DCS");
    EXPECT_EQ(BuildFieldReport(image, "$FB", lookup).lines[1], "the same field, typed in hex");
    EXPECT_EQ(BuildFieldReport(image, "0251", lookup).lines[1], "");
    EXPECT_EQ(BuildFieldReport(image, "1000", lookup).lines[1], "Служебное поле");
    const auto missing = InfosFileLookup(std::string(QUORVANE_TEST_DATA) + "/no-such-infos.ini");
    EXPECT_EQ(BuildFieldReport(image, "251", missing).lines[1], "");
}

} // namespace
} // namespace quorvane
