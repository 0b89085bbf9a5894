#include "platform/posix/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// Every way a sequence can be ill-formed, each at the start of the text and
// again after valid text, against the length the room gives it.
TEST(Utf8Test, WellFormedSequencesOnly)
{
    const struct {
        const char *name;
        std::string bytes;
        std::size_t length; // of the sequence at the start; 0: none
    } cases[] = {
        {"ASCII", "a", 1},
        {"two bytes", "\xD0\xA0", 2},          // Р
        {"three bytes", "\xE2\x82\xAC", 3},    // €
        {"four bytes", "\xF0\x9F\x93\xB1", 4}, // U+1F4F1
        {"highest code point", "\xF4\x8F\xBF\xBF", 4},
        {"Windows-1251 byte", "\xD0\xE5", 0},
        {"overlong NUL", "\xC0\x80", 0},
        {"overlong two bytes", "\xC1\xBF", 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"cut sequence", "\xE2\x82", 0},
        {"lone continuation", "\x80", 0},
        {"five-byte form", "\xF8\x88\x80\x80\x80", 0},
        {"continuation missing in the middle", "\xF0\x9F\x41\xB1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.length == c.bytes.size());
        EXPECT_EQ(IsValidUtf8("ok " + c.bytes), c.length == c.bytes.size());
    }
    EXPECT_EQ(Utf8SequenceLength(""), 0u);
    EXPECT_TRUE(IsValidUtf8(""));
}

TEST(Utf8Test, CodePointsReadAndWrittenBothWays)
{
    for (const char32_t c : {U'\0', U'a', U'\x7F', U'\x80', U'é', U'\x7FF', U'\x800', U'€', U'\xFFFD', U'\xFFFF',
                             U'\x10000', U'\x1F4F1', U'\x10FFFF'}) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c));
        const std::string bytes = Utf8Text(c);
        EXPECT_TRUE(IsValidUtf8(bytes));
        std::size_t at = 0;
        EXPECT_EQ(NextCodePoint(bytes, at), c);
        EXPECT_EQ(at, bytes.size());
    }
    EXPECT_EQ(Utf8Text(U'€'), "\xE2\x82\xAC");

    // A byte that starts no sequence is passed over alone.
    const std::string mixed = "\xD0\xA0\xC0\x80z";
    std::size_t at = 0;
    std::vector<std::optional<char32_t>> read;
    while (at < mixed.size())
        read.push_back(NextCodePoint(mixed, at));
    EXPECT_EQ(read, (std::vector<std::optional<char32_t>>{U'Р', std::nullopt, std::nullopt, U'z'}));
}

TEST(Utf8Test, FirstCharactersCountsCharactersNotBytes)
{
    EXPECT_EQ(FirstCharacters("Режим", 3), "Реж");
    EXPECT_EQ(FirstCharacters("abc", 3), "abc");
    EXPECT_EQ(FirstCharacters("abc", 10), "abc");
    EXPECT_EQ(FirstCharacters("a€b", 2), "a€");
    EXPECT_EQ(FirstCharacters("\xF0\x9F\x93\xB1z", 1), "\xF0\x9F\x93\xB1");
    EXPECT_EQ(FirstCharacters("abc", 0), "");
    EXPECT_EQ(CharacterEnd("a€", 1), 4u);
    EXPECT_EQ(CharacterEnd("\xE2\x82", 0), 2u); // a cut sequence ends with the text
}

} // namespace
} // namespace quorvane
