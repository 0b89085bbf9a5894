/*
 * Checks how text typed by a user becomes an offset inside a document. A bare number is absolute,
 * while a leading + or - makes it a distance from the cursor; the result must fall on an existing
 * byte. Failure comes in two kinds with different messages, text that cannot be read and a
 * position outside the document.
 */
#include "shell/fields/offset_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvane {
namespace {

TEST(OffsetEntryTest, ReadsNumbersAndDistancesInsideTheDocument)
{
    // With 4096 bytes the last offset is 4095. The cursor at 256 makes "-0x100" land exactly on 0
    // and "-257" fall one short of it.
    constexpr std::int64_t kSize = 0x1000;
    constexpr std::int64_t kCursor = 0x100;
    const std::string range = "The offset must lie between 0 and 4095 ($FFF).";
    const struct {
        const char *name;
        const char *text;
        std::optional<std::int32_t> offset;
        // Defaults to false, so a row without an offset that leaves it out expects the "Type an
        // offset" message.
        bool outOfRange = false;
    } cases[] = {
        {"decimal", "4660", std::nullopt, true},
        {"small decimal", "100", 100},
        {"leading zero stays decimal", "0100", 100},
        {"dollar hex", "$1F", 0x1F},
        {"0x hex", "0x1f", 0x1F},
        {"x hex", "x1F", 0x1F},
        {"blanks around", "  42  ", 42},
        {"first byte", "0", 0},
        {"last byte", "4095", 4095},
        {"one past the end", "4096", std::nullopt, true},
        {"forward from the cursor", "+16", kCursor + 16},
        {"forward in hex", "+$10", kCursor + 16},
        {"back from the cursor", "-0x100", 0},
        {"back past the start", "-257", std::nullopt, true},
        {"forward past the end", "+0xF00", std::nullopt, true},
        {"hex read as negative", "$FFFFFFFF", std::nullopt, true},
        {"largest distance does not overflow", "+2147483647", std::nullopt, true},
        {"empty", "", std::nullopt},
        {"blanks only", "   ", std::nullopt},
        {"sign alone", "+", std::nullopt},
        {"two signs", "+-5", std::nullopt},
        {"blank after sign", "- 5", std::nullopt},
        {"negative hex distance", "+$FFFFFFFF", std::nullopt},
        {"trailing garbage", "12g", std::nullopt},
        {"hex digits without prefix", "1F", std::nullopt},
    };
    for (const auto &c : cases) {
        // "+2147483647" from 256 gives 2147483903, which does not fit in 32 bits, so the sum needs
        // a wider type. "$FFFFFFFF" reads as -1 and is out of range, but after a sign the same
        // digits count as unreadable.
        const OffsetEntry entry = ParseOffsetEntry(c.text, kCursor, kSize);
        EXPECT_EQ(entry.offset, c.offset) << c.name;
        // An entry carries either an offset or an error text, not both and not neither.
        EXPECT_EQ(entry.error.empty(), c.offset.has_value()) << c.name;
        if (c.outOfRange) {
            EXPECT_EQ(entry.error, range) << c.name;
        } else if (!c.offset) {
            EXPECT_TRUE(entry.error.starts_with("Type an offset")) << c.name << ": " << entry.error;
        }
    }
}

TEST(OffsetEntryTest, AnEmptyDocumentHasNoOffset)
{
    // "0" is valid in any document with a byte in it, so the size alone causes this failure.
    const OffsetEntry entry = ParseOffsetEntry("0", 0, 0);
    EXPECT_FALSE(entry.offset);
    EXPECT_EQ(entry.error, "The document is empty: there is no offset to go to.");
}

} // namespace
} // namespace quorvane
