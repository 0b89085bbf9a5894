// Patterns as typed: hex bytes with wildcards and text under each
// translation, what each position accepts, why a text is refused, and the
// bound on a pattern's length.
#include "hexeditor/document/byte_pattern.h"
#include "hexeditor/document/byte_search.h"

#include "support/case_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A literal turned into a string_view ends at its first zero byte, so a text containing one has to
// be written as a list of values.
Bytes BytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Each value serves as an index into the set, so it has to lie in 0 to 255. Naming a value twice
// changes nothing.
ByteSet Only(std::initializer_list<int> values)
{
    ByteSet set;
    for (const int v : values)
        set.set(static_cast<std::size_t>(v));
    return set;
}

// Without an argument set() turns every value on, which makes the position a wildcard.
ByteSet Any()
{
    return ByteSet().set();
}

TEST(BytePatternTest, MatchesAtNeedsTheWholeLength)
{
    // A fixed byte, a wildcard and a letter in either case.
    const BytePattern pattern({Only({'A'}), Any(), Only({'C', 'c'})});
    struct Case {
        const char *bytes;
        bool matches;
    };
    // Bytes behind the pattern's length do not matter, so "AxCdef" matches. "Ax" fails although
    // both its bytes fit, because nothing is left for the third position.
    const Case cases[] = {{"AxC", true},  {"A c", true}, {"AxCdef", true}, {"AxD", false},
                          {"BxC", false}, {"Ax", false}, {"", false}};
    for (const auto &c : cases) {
        const Bytes bytes = BytesOf(c.bytes);
        EXPECT_EQ(pattern.MatchesAt(bytes), c.matches) << '"' << c.bytes << '"';
    }
}

// --- typed patterns -------------------------------------------------------------

// The accepted values of each position, for readable comparisons.
std::vector<std::vector<int>> Values(const BytePattern &pattern)
{
    // The values of a position come out in ascending order, so the tables have to list theirs the
    // same way: {0xC9, 0xE9} and not the reverse.
    std::vector<std::vector<int>> values;
    for (const ByteSet &set : pattern.Positions()) {
        auto &v = values.emplace_back();
        for (int b = 0; b < 256; ++b)
            if (set[static_cast<std::size_t>(b)])
                v.push_back(b);
    }
    return values;
}

std::vector<int> AllValues()
{
    std::vector<int> all(256);
    // 0 to 255 in the order Values produces, so that a wildcard position compares equal to this
    // list.
    std::iota(all.begin(), all.end(), 0);
    return all;
}

// An accepted text has its positions in `expected` and no error; a refused one has no positions
// and the full message. This works because an accepted pattern has at least one position.
struct HexCase {
    std::string name;
    std::string text;
    std::vector<std::vector<int>> expected; // empty: refused
    std::string error;
};

// Blanks are dropped even inside a pair, so "0 A1 B" reads as 0A and 1B. The remaining characters
// are paired from the left, and a message quotes the whole pair: in "0A,1B" the second pair is
// ",1".
const HexCase kHexCases[] = {
    {"spaced pairs", "0A 1B 2C", {{0x0A}, {0x1B}, {0x2C}}, ""},
    {"lower case without blanks", "0a1b2c", {{0x0A}, {0x1B}, {0x2C}}, ""},
    {"mixed case", "fF Aa", {{0xFF}, {0xAA}}, ""},
    {"blank inside a pair", "0 A1 B", {{0x0A}, {0x1B}}, ""},
    {"tabs and line ends around", "\t0A\r\n", {{0x0A}}, ""},
    {"wildcard between", "0A ?? 2C", {{0x0A}, AllValues(), {0x2C}}, ""},
    {"leading and trailing wildcards", "??00??", {AllValues(), {0x00}, AllValues()}, ""},
    {"only wildcards", "?? ??", {AllValues(), AllValues()}, ""},
    {"nothing typed", "", {}, "Type hex bytes such as 0A 1B 2C; ?? stands for any byte."},
    {"only blanks", "  \t ", {}, "Type hex bytes such as 0A 1B 2C; ?? stands for any byte."},
    {"letter beyond F", "0A 0G", {}, "\u201C0G\u201D is not a hex byte."},
    {"prefix 0x", "0x0A", {}, "\u201C0x\u201D is not a hex byte."},
    {"comma between bytes", "0A,1B", {}, "\u201C,1\u201D is not a hex byte."},
    {"accented letter", "0\u00E9", {}, "\u201C0\u00E9\u201D is not a hex byte."},
    {"odd digit count", "0A 1", {}, "The last byte has only one digit."},
    {"lone question mark", "0A ?", {}, "\u201C?\u201D is not a hex byte; ?? stands for any byte."},
    {"question mark before a digit", "?A", {}, "\u201C?A\u201D is not a hex byte; ?? stands for any byte."},
    {"digit before a question mark", "A?", {}, "\u201CA?\u201D is not a hex byte; ?? stands for any byte."},
};

void PrintTo(const HexCase &c, std::ostream *out)
{
    *out << c.name;
}

class HexPatternTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexPatternTest, ParsesOrSaysWhy)
{
    const HexCase &c = GetParam();
    const PatternParse parse = ParseHexPattern(c.text);
    // For a refusal the message is compared in full, so a change to its wording has to be made in
    // the table too.
    if (c.expected.empty()) {
        EXPECT_FALSE(parse.pattern);
        EXPECT_EQ(parse.error, c.error);
    } else {
        // The pattern is dereferenced next. If the text was refused after all, the parser's own
        // message explains the failure.
        ASSERT_TRUE(parse.pattern) << parse.error;
        EXPECT_EQ(Values(*parse.pattern), c.expected);
        EXPECT_EQ(parse.error, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HexPatternTest, ::testing::ValuesIn(kHexCases), testing::CaseNameOf{});

// The text is what was typed, in ANSI, while `expected` holds byte values as the document stores
// them under `translation`.
struct TextCase {
    std::string name;
    Bytes text; // ANSI
    TTranslationType translation;
    bool ignoreCase;
    std::vector<std::vector<int>> expected; // empty: refused
    std::string error;
};

// Typed 0xE9 is looked for as 0x82 in the OEM translation and, ignoring case, as 0x90 too. If the
// translation lacks a letter's other case, the position keeps a single value, as 0xE1 with {0xA0}
// shows; if it lacks the typed character itself, the text is refused.
const TextCase kTextCases[] = {
    {"ANSI exact", BytesOf("Ab1"), ttAnsi, false, {{'A'}, {'b'}, {'1'}}, ""},
    {"ANSI ignoring case", BytesOf("Ab1"), ttAnsi, true, {{'A', 'a'}, {'B', 'b'}, {'1'}}, ""},
    {"ANSI accented letter ignoring case", {0xE9}, ttAnsi, true, {{0xC9, 0xE9}}, ""},
    {"ANSI letters outside Latin-1 ignoring case", {0x8A, 0xFF}, ttAnsi, true, {{0x8A, 0x9A}, {0x9F, 0xFF}}, ""},
    {"ANSI sharp s and times sign have no case", {0xDF, 0xD7}, ttAnsi, true, {{0xDF}, {0xD7}}, ""},
    {"ANSI control character",
     {'A', 0x09},
     ttAnsi,
     false,
     {},
     "The character 09 cannot be searched for in the ANSI translation."},
    {"OEM accented letter", {0xE9}, ttDos8, false, {{0x82}}, ""},
    {"OEM accented letter ignoring case", {0xE9}, ttDos8, true, {{0x82, 0x90}}, ""},
    {"OEM letter whose other case it lacks", {0xE1}, ttDos8, true, {{0xA0}}, ""},
    {"OEM letter it lacks",
     {0xC1},
     ttDos8,
     false,
     {},
     "\u201C\u00C1\u201D cannot be searched for in the OEM translation."},
    {"OEM question mark", BytesOf("?"), ttDos8, false, {{'?'}}, ""},
    {"ASCII letters ignoring case", BytesOf("aZ"), ttASCII, true, {{'A', 'a'}, {'Z', 'z'}}, ""},
    {"ASCII accented letter",
     {'a', 0xE9},
     ttASCII,
     false,
     {},
     "\u201C\u00E9\u201D cannot be searched for in the ASCII translation."},
    {"Mac accented letter ignoring case", {0xE9}, ttMac, true, {{0x83, 0x8E}}, ""},
    {"Mac plain text", BytesOf("Hi"), ttMac, false, {{'H'}, {'i'}}, ""},
    {"EBCDIC capital", BytesOf("A"), ttEBCDIC, false, {{0xC1}}, ""},
    {"EBCDIC letters ignoring case", BytesOf("a9"), ttEBCDIC, true, {{0x81, 0xC1}, {0xF9}}, ""},
    {"EBCDIC accented letter",
     {0xE9},
     ttEBCDIC,
     false,
     {},
     "\u201C\u00E9\u201D cannot be searched for in the EBCDIC translation."},
    {"EBCDIC euro sign",
     {0x80},
     ttEBCDIC,
     true,
     {},
     "\u201C\u20AC\u201D cannot be searched for in the EBCDIC translation."},
    {"empty text", {}, ttAnsi, false, {}, "Type the text to search for."},
};

void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << c.name;
}

class TextPatternTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextPatternTest, StandsForTheTypedBytes)
{
    const TextCase &c = GetParam();
    // One call covers both outcomes: the result carries either a pattern or the reason why there
    // is none.
    const PatternParse parse = TextPattern(c.text, c.translation, c.ignoreCase);
    if (c.expected.empty()) {
        EXPECT_FALSE(parse.pattern);
        EXPECT_EQ(parse.error, c.error);
    } else {
        ASSERT_TRUE(parse.pattern) << parse.error;
        EXPECT_EQ(Values(*parse.pattern), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextPatternTest, ::testing::ValuesIn(kTextCases), testing::CaseNameOf{});

TEST(TextPatternTest, EveryTypableCharacterFindsWhatTypingStores)
{
    // Each character the pane accepts, searched in a document that holds the
    // byte typing it stores, is found there under every translation.
    for (const auto translation : {ttAnsi, ttDos8, ttASCII, ttMac, ttEBCDIC}) {
        // The counter is an int because an 8-bit one would wrap from 255 to 0 and never reach 256.
        for (int c = 0; c < 256; ++c) {
            const auto ansi = static_cast<AnsiChar>(c);
            const std::uint8_t typed = TranslateFromAnsiChar(ansi, translation);
            const AnsiChar text[] = {ansi};
            // Ignoring case may add a second value to the position, but the one that was typed has
            // to stay among them.
            const PatternParse parse = TextPattern(text, translation, true);
            // Characters that cannot be searched for are passed over. The test says only that an
            // accepted one is found.
            if (!parse.pattern)
                continue;
            // The typed byte lies between two zero bytes, so an answer of 1 shows that it was
            // matched itself and not its surroundings.
            const Bytes document{0x00, typed, 0x00};
            EXPECT_EQ(FindFirst(MemoryReader(document), 3, *parse.pattern, {0, 3}), 1)
                << "character " << c << ", translation " << int(translation);
        }
    }
}

// --- the bound on a pattern's length ---------------------------------------------

// `count` hex bytes counting up from 00, `perLine` to a line as a hex dump
// copied from elsewhere has them.
std::string HexDump(std::size_t count, std::size_t perLine = 16)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // The high digit comes first, and the masks let the values start over after 256 bytes: i =
        // 300 is 0x12C and is written as 2C.
        text += kDigits[(i >> 4) & 0xF];
        text += kDigits[i & 0xF];
        // Every byte gets a separator, the last one too, so that text appended to the dump starts
        // a new pair.
        text += (i + 1) % perLine == 0 ? "\r\n" : " ";
    }
    return text;
}

TEST(PatternLengthTest, UpToTheLimitTheWholePatternPastItARefusalNamingIt)
{
    // The numbers are written out instead of being built from kMaxPatternBytes, so a changed limit
    // shows up here.
    const std::string tooLong = "The pattern is 32769 bytes long; it may be at most 32768 bytes.";
    struct Case {
        const char *name;
        std::function<PatternParse()> parse;
        std::size_t length; // 0: refused
        std::string error;
    };
    const Bytes letters(kMaxPatternBytes + 1, 'q');
    // A view of all but the last letter. It owns nothing, so `letters` has to live until the cases
    // that capture it have run.
    const std::span<const AnsiChar> atLimit(letters.data(), kMaxPatternBytes);
    // A mistake takes precedence over the length: after 32778 good bytes "0G" is still what gets
    // reported, so parsing has to go on past the limit. That is also how the messages can name the
    // full length, such as 100000. In the wildcard case "00" and 65536 question marks make 1 +
    // 32768 = 32769 bytes.
    const Case cases[] = {
        {"hex at the limit", [] { return ParseHexPattern(HexDump(kMaxPatternBytes)); }, kMaxPatternBytes, ""},
        {"hex at the limit without blanks", [] { return ParseHexPattern(std::string(2 * kMaxPatternBytes, 'f')); },
         kMaxPatternBytes, ""},
        {"hex one byte past", [] { return ParseHexPattern(HexDump(kMaxPatternBytes + 1)); }, 0, tooLong},
        {"hex wildcards past", [] { return ParseHexPattern("00 " + std::string(2 * kMaxPatternBytes, '?')); }, 0,
         tooLong},
        {"hex far past", [] { return ParseHexPattern(HexDump(100000)); }, 0,
         "The pattern is 100000 bytes long; it may be at most 32768 bytes."},
        {"hex past with a mistake after the limit",
         [] { return ParseHexPattern(HexDump(kMaxPatternBytes + 10) + "0G"); }, 0, "\u201C0G\u201D is not a hex byte."},
        {"hex past ending in one digit", [] { return ParseHexPattern(HexDump(kMaxPatternBytes + 10) + "0"); }, 0,
         "The last byte has only one digit."},
        {"text at the limit", [&] { return TextPattern(atLimit, ttAnsi, true); }, kMaxPatternBytes, ""},
        {"text one character past", [&] { return TextPattern(letters, ttAnsi, false); }, 0, tooLong},
        {"text of 100 KiB", [] { return TextPattern(Bytes(102400, 'a'), ttEBCDIC, true); }, 0,
         "The pattern is 102400 bytes long; it may be at most 32768 bytes."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PatternParse parse = c.parse();
        // A refused case ends here, as the checks below dereference the pattern.
        if (c.length == 0) {
            EXPECT_FALSE(parse.pattern);
            EXPECT_EQ(parse.error, c.error);
            continue;
        }
        ASSERT_TRUE(parse.pattern) << parse.error;
        EXPECT_EQ(parse.pattern->Length(), c.length);
    }
}

TEST(PatternLengthTest, APatternAtTheLimitKeepsEveryByteInItsPlace)
{
    const PatternParse parse = ParseHexPattern(HexDump(kMaxPatternBytes));
    ASSERT_TRUE(parse.pattern) << parse.error;
    const auto &positions = parse.pattern->Positions();
    // The size is settled first, so that the loop covers the whole pattern and not a shortened
    // one.
    ASSERT_EQ(positions.size(), kMaxPatternBytes);
    // The dump counts up and starts over after FF, so position 300 has to accept 0x2C and nothing
    // else. The ASSERT ends at the first wrong position instead of reporting thousands.
    for (std::size_t i = 0; i < positions.size(); ++i)
        ASSERT_EQ(positions[i], ByteSet().set(i & 0xFF)) << "byte " << i;
}

} // namespace
} // namespace quorvane
