/*
 * Checks the text export of fields: which records get a line, how the line and the file look, and
 * what is told about records that the image's end cuts. ExportFields returns all lines and the cut
 * records together, while WriteExport hands the same file text on in pieces. Small built images
 * fix the exact text; seeded random images then check that scanning, the index and the pieces
 * agree with each other.
 */
#include "shell/fields/field_export.h"

#include "shell/fields/field_index.h"
#include "shell/fields/field_scanner.h"
#include "shell/fields/field_image_builder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {
namespace {

using test_support::FieldImageBuilder;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Nine bytes, to go with length byte 0x08: the length byte holds the count less one.
const Bytes kImeiData = {0x08, 0x1A, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x54};

// The table fixes which record gets a line. Field 1000 is left out, a record at offset 0 is not
// written, and field 0 counts with length byte 0x08 but not with 0x05. Of two records with the
// same id the one at the lower offset wins: field 7 is taken from 20, not 50, although 50 was
// placed first. Lines come in id order whatever the offsets.
TEST(FieldExportTest, LinesForTheListedImages)
{
    const struct {
        const char *name;
        Bytes image;
        Lines lines;
    } cases[] = {
        {"no record", FieldImageBuilder(5000).Take(), {}},
        {"only field 1000", FieldImageBuilder(100).CountingRecord(20, 1000, 0x03).Take(), {}},
        {"field 251 with 01 02 03",
         FieldImageBuilder(50).Record(9, 251, 0x02, Bytes{0x01, 0x02, 0x03}).Take(),
         {"Field 251 (3 bytes): 01 02 03 "}},
        {"field 0 at offset 5, then ordinary fields",
         FieldImageBuilder(100).Record(5, 0, 0x08, kImeiData).Record(40, 2, 0x00, Bytes{0xAB}).Take(),
         {"Field 0 (9 bytes): 08 1A 32 54 76 98 10 32 54 ", "Field 2 (1 bytes): AB "}},
        {"00 00 40 05 is no field 0",
         FieldImageBuilder(100).Record(5, 0, 0x05, Bytes{1, 2, 3, 4, 5, 6}).Take(), {}},
        {"00 00 40 05 before a real field 0",
         FieldImageBuilder(100).Record(5, 0, 0x05, Bytes{1, 2, 3, 4, 5, 6}).Record(30, 0, 0x08, kImeiData).Take(),
         {"Field 0 (9 bytes): 08 1A 32 54 76 98 10 32 54 "}},
        {"two records of field 7",
         FieldImageBuilder(100).Record(50, 7, 0x00, Bytes{0x02}).Record(20, 7, 0x01, Bytes{0x01, 0x11}).Take(),
         {"Field 7 (2 bytes): 01 11 "}},
        {"field 9 with length byte 0", FieldImageBuilder(30).Record(3, 9, 0x00, Bytes{0x5A}).Take(),
         {"Field 9 (1 bytes): 5A "}},
        {"header at offset 0 is never written", FieldImageBuilder(30).Record(0, 9, 0x00, Bytes{0x5A}).Take(), {}},
        {"field 0 at offset 0 is never written", FieldImageBuilder(30).Record(0, 0, 0x08, kImeiData).Take(), {}},
        {"ascending ids, field 0 first",
         FieldImageBuilder(200)
             .Record(10, 16383, 0x00, Bytes{0xFF})
             .Record(20, 1001, 0x00, Bytes{0x03})
             .Record(30, 999, 0x00, Bytes{0x02})
             .Record(40, 1000, 0x00, Bytes{0xEE})
             .Record(50, 1, 0x00, Bytes{0x01})
             .Record(60, 0, 0x08, kImeiData)
             .Take(),
         {"Field 0 (9 bytes): 08 1A 32 54 76 98 10 32 54 ", "Field 1 (1 bytes): 01 ", "Field 999 (1 bytes): 02 ",
          "Field 1001 (1 bytes): 03 ", "Field 16383 (1 bytes): FF "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ExportFields(c.image);
        EXPECT_EQ(result.lines, c.lines);
        EXPECT_TRUE(result.cutRecords.empty());
    }
}

TEST(FieldExportTest, FileHasCrLfAfterEveryLineAndIsEmptyWithoutLines)
{
    const auto image = FieldImageBuilder(50).Record(9, 251, 0x02, Bytes{0x01, 0x02, 0x03}).Record(20, 3, 0x00, Bytes{0x7F}).Take();
    // Field 3 lies behind field 251 in the image but comes first in the file. Each data byte
    // leaves a blank after it, so one stands before the line end too.
    EXPECT_EQ(ExportFields(image).FileBytes(), "Field 3 (1 bytes): 7F \r\nField 251 (3 bytes): 01 02 03 \r\n");
    EXPECT_EQ(ExportFields(FieldImageBuilder(50).Take()).FileBytes(), "");
    EXPECT_EQ(ExportFields(Bytes{}).FileBytes(), "");
}

TEST(FieldExportTest, LengthByteFFGives256Pairs)
{
    const auto image = FieldImageBuilder(400).CountingRecord(7, 31, 0xFF).Take();
    const auto result = ExportFields(image);
    ASSERT_EQ(result.lines.size(), 1u);
    const std::string &line = result.lines[0];
    const std::string head = "Field 31 (256 bytes): ";
    ASSERT_TRUE(line.starts_with(head));
    // Each byte takes two hex digits and a blank, so 256 bytes add 768 characters to the head.
    EXPECT_EQ(line.size(), head.size() + 256 * 3);
    EXPECT_TRUE(line.starts_with(head + "00 01 02 "));
    EXPECT_TRUE(line.ends_with("FD FE FF "));
}

TEST(FieldExportTest, ProgressGetsEveryMultipleOf256BelowTheLastId)
{
    std::vector<int> ids;
    (void)ExportFields(FieldImageBuilder(100).CountingRecord(10, 512, 0x00).Take(), [&](int id) { ids.push_back(id); });
    std::vector<int> expected;
    // The ids run up to 16383, so the calls go from 256 to 16128, which is 63 of them; neither 0
    // nor 16384 is reported.
    for (int id = 256; id < 16384; id += 256)
        expected.push_back(id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(ids.size(), 63u);
}

// A record the image's end cuts still gets its line, as every field found
// does: the length it declares, then only the bytes inside the image.
TEST(FieldExportTest, RecordRunningPastTheEndGetsALineWithTheBytesInside)
{
    // Field 5 declares 16 bytes where 3 remain; field 6 ends exactly at the end.
    const auto full = FieldImageBuilder(64)
                          .Record(10, 6, 0x01, Bytes{0x61, 0x62})
                          .CountingRecord(30, 5, 0x0F, 0x10)
                          .Record(50, 6, 0x00, Bytes{0x66})
                          .Take();
    // The cases hold spans that own nothing, so the images need names and have to outlive the
    // table. Here the data starts at 14 and ends before 23: the first 23 bytes hold the whole
    // record, the first 22 lack its last byte.
    const auto zero = FieldImageBuilder(30).Record(10, 0, 0x08, kImeiData).Take();
    const auto one = FieldImageBuilder(20).Record(15, 700, 0xFF, Bytes{0xAB}).Take();
    const struct {
        const char *name;
        std::span<const std::uint8_t> image;
        Lines lines;
        // Each entry gives the id, the declared length and the number of bytes inside the image.
        std::vector<CutRecord> cut;
    } cases[] = {
        {"3 of 16 bytes, beside a record that just fits",
         std::span(full).first(37),
         {"Field 5 (16 bytes): 10 11 12 ", "Field 6 (2 bytes): 61 62 "},
         {{5, 16, 3}}},
        {"field 0 one byte short", std::span(zero).first(22), {"Field 0 (9 bytes): 08 1A 32 54 76 98 10 32 "}, {{0, 9, 8}}},
        {"field 0 whole", std::span(zero).first(23), {"Field 0 (9 bytes): 08 1A 32 54 76 98 10 32 54 "}, {}},
        {"1 of 256 bytes, the last byte of the image", one, {"Field 700 (256 bytes): AB "}, {{700, 256, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ExportFields(c.image);
        EXPECT_EQ(result.lines, c.lines);
        EXPECT_EQ(result.cutRecords, c.cut);
    }
}

TEST(FieldExportTest, ScansAndIndexExportTheSame)
{
    // A fixed seed gives the same images on every run, so a failure can be repeated.
    std::mt19937 random(99);
    for (int round = 0; round < 3; ++round) {
        FieldImageBuilder b(1200);
        // The random bytes go in first, as the ground the records are then laid on. Offsets reach
        // up to 1199, so records may overlap each other or run past the end, and about half of
        // them have the skipped id 1000.
        b.Randomize(random());
        for (int i = 0; i < 30; ++i)
            b.CountingRecord(random() % 1200, random() % 2 ? random() % 64 : 1000, static_cast<std::uint8_t>(random() % 8));
        b.Record(random() % 1200, 0, 0x08, kImeiData);
        const auto image = b.Take();
        std::vector<int> scanProgress;
        std::vector<int> indexProgress;
        // The same export runs once over the scanner and once over the index. Lines, cut records
        // and progress calls must all match, so either can stand in for the other.
        const auto scanned = ExportFields(image, FieldScanner(image), [&](int id) { scanProgress.push_back(id); });
        const auto indexed = ExportFields(image, FieldIndex(image), [&](int id) { indexProgress.push_back(id); });
        EXPECT_EQ(indexed.lines, scanned.lines);
        EXPECT_EQ(indexed.cutRecords, scanned.cutRecords);
        EXPECT_EQ(indexProgress, scanProgress);
        EXPECT_EQ(ExportFields(image).lines, scanned.lines);
    }
}

// The export handed on in pieces is the file, byte for byte, in whole lines:
// one contract, two ways of delivering it.
TEST(FieldExportTest, PiecesPutTogetherAreTheFile)
{
    std::mt19937 random(7);
    const auto withCut =
        FieldImageBuilder(64).Record(10, 6, 0x01, Bytes{0x61, 0x62}).CountingRecord(30, 5, 0x0F).Take();
    const struct {
        const char *name;
        Bytes image;
    } cases[] = {
        {"empty", {}},
        {"no record", FieldImageBuilder(5000).Take()},
        {"a record cut by the end", Bytes(withCut.begin(), withCut.begin() + 37)},
        // Thousands of chance records: many pieces.
        {"random bytes", FieldImageBuilder(2'000'000).Randomize(random()).Take()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FieldExport whole = ExportFields(c.image);
        std::string joined;
        std::vector<std::size_t> sizes;
        const auto cut = WriteExport(c.image, [&](std::string_view piece) {
            // This holds for each piece, so an empty one would fail: an export without lines must
            // not call back at all.
            EXPECT_TRUE(piece.ends_with("\r\n"));
            joined += piece;
            sizes.push_back(piece.size());
        });
        EXPECT_EQ(joined, whole.FileBytes());
        // The cut records come back from the call itself, as they are no part of the text.
        EXPECT_EQ(cut, whole.cutRecords);
        // Full pieces but the last; a line holds at most 256 data bytes.
        for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
            EXPECT_GE(sizes[i], kExportPiece);
            // The longest line is 25 characters of head with a five-digit id, 768 of data and 2 of
            // line end, 795 in all. A piece may thus pass kExportPiece by less than one line of
            // that length.
            EXPECT_LT(sizes[i], kExportPiece + 800);
        }
    }
}

} // namespace
} // namespace quorvane
