#include "platform/posix/code_pages.h"

#include <gtest/gtest.h>

#include <map>

namespace quorvane {
namespace {

TEST(CodePagesTest, ZeroStaysZero)
{
    EXPECT_EQ(ConvertOemToAnsi(0), 0);
    EXPECT_EQ(ConvertAnsiToOem(0), 0);
    EXPECT_EQ(AnsiToUnicode(0), U'\0');
}

TEST(CodePagesTest, KnownCharacters)
{
    struct Case {
        std::uint8_t oem, ansi;
    };
    // Characters both pages have, at their different codes.
    const Case both[] = {{'A', 'A'}, {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x9C, 0xA3},
                         {0xE1, 0xDF}, {0xF8, 0xB0}, {0xFD, 0xB2}, {0xFF, 0xA0}};
    for (const auto &c : both) {
        EXPECT_EQ(ConvertOemToAnsi(c.oem), c.ansi) << std::hex << int{c.oem};
        EXPECT_EQ(ConvertAnsiToOem(c.ansi), c.oem) << std::hex << int{c.ansi};
    }
    // Box drawing has no ANSI character; the euro sign no OEM one.
    EXPECT_EQ(ConvertOemToAnsi(0xB3), kCodePageSubstitute);
    EXPECT_EQ(ConvertOemToAnsi(0xDB), kCodePageSubstitute);
    EXPECT_EQ(ConvertAnsiToOem(0x80), kCodePageSubstitute);
}

TEST(CodePagesTest, ConversionsAreInverseWhereBothPagesHaveTheCharacter)
{
    int shared = 0;
    for (unsigned b = 0; b < 256; ++b) {
        const auto oem = static_cast<std::uint8_t>(b);
        const std::uint8_t ansi = ConvertOemToAnsi(oem);
        if (ansi == kCodePageSubstitute && oem != kCodePageSubstitute)
            continue;
        EXPECT_EQ(ConvertAnsiToOem(ansi), oem) << std::hex << b;
        ++shared;
    }
    // ASCII and the Latin-1 letters and signs code page 437 carries.
    EXPECT_GT(shared, 128 + 40);
}

TEST(CodePagesTest, AnsiUnicodeForDrawing)
{
    EXPECT_EQ(AnsiToUnicode('A'), U'A');
    EXPECT_EQ(AnsiToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(AnsiToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(AnsiToUnicode(0xE9), U'\u00E9');
    for (const std::uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(AnsiToUnicode(undefined), char32_t{kCodePageSubstitute}) << std::hex << int{undefined};
    // Every defined code has its own character.
    std::map<char32_t, int> seen;
    for (unsigned b = 0; b < 256; ++b)
        ++seen[AnsiToUnicode(static_cast<std::uint8_t>(b))];
    EXPECT_EQ(seen[U'?'], 1 + 5);
    EXPECT_EQ(seen.size(), 256u - 5u);
}

TEST(CodePagesTest, UnicodeToAnsiFindsEveryDefinedCodeAndNothingElse)
{
    for (unsigned b = 0; b < 256; ++b) {
        const auto ansi = static_cast<std::uint8_t>(b);
        if (AnsiToUnicode(ansi) == char32_t{kCodePageSubstitute} && ansi != kCodePageSubstitute)
            continue; // undefined: no character types it
        EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(ansi)), ansi) << std::hex << b;
    }
    EXPECT_EQ(UnicodeToAnsi(U'\u20AC'), 0x80);
    EXPECT_EQ(UnicodeToAnsi(U'?'), '?');
    EXPECT_EQ(UnicodeToAnsi(U'\u0416'), std::nullopt); // Cyrillic: not on the page
    EXPECT_EQ(UnicodeToAnsi(U'\u0081'), std::nullopt); // the C1 code behind an undefined byte
}

} // namespace
} // namespace quorvane
