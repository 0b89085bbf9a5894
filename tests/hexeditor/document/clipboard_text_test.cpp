// Copied bytes as text and pasted text as bytes: the hex pane's pairs, the
// character pane's characters under each translation, what a paste refuses,
// and that what is copied pastes back as the same bytes.
#include "hexeditor/document/clipboard_text.h"

#include "support/case_names.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty input gives an empty string, and the blank goes between pairs, so three bytes make
// eight characters with none at either end.
TEST(ClipboardTextTest, HexCopyIsPairsWithOneBlankBetween)
{
    EXPECT_EQ(HexCopyText(Bytes{}), "");
    EXPECT_EQ(HexCopyText(Bytes{0xFF}), "FF");
    EXPECT_EQ(HexCopyText(Bytes{0x0A, 0x1B, 0x2C}), "0A 1B 2C");
}

// One row of the copy table: the bytes copied, the translation they are read under, and whether
// controls are replaced by the mask character.
struct CharacterCopyCase {
    const char *name;
    Bytes bytes;
    TTranslationType translation;
    bool mask;
    std::string text; // UTF-8
};

// The fixture needs no state of its own. It exists so that TEST_P can read a row through GetParam
// and the instantiation below can attach the table to it.
class CharacterCopy : public ::testing::TestWithParam<CharacterCopyCase> {};

// The mask character is fixed at a full stop here, so a full stop in an expected text stands for a
// masked byte.
TEST_P(CharacterCopy, IsWhatThePaneShows)
{
    const CharacterCopyCase &c = GetParam();
    EXPECT_EQ(CharacterCopyText(c.bytes, c.translation, c.mask, '.'), c.text);
}

// In the first row 0x00 and 0x1F become full stops while 0x20 stays a blank, which puts the lower
// masking limit at 0x20. The same byte depends on the translation: 0xE9 is shown under ANSI but
// masked under ASCII, and 0x80 is the euro under ANSI but an A with diaeresis under Mac.
// Googletest calls the last argument to name each case.
INSTANTIATE_TEST_SUITE_P(
    Table, CharacterCopy,
    ::testing::Values(CharacterCopyCase{"ansi, controls masked", {0x41, 0x00, 0x1F, 0x20}, ttAnsi, true, "A.. "},
                      CharacterCopyCase{"ansi upper half", {0xE9, 0x80, 0xFF}, ttAnsi, true, "\u00E9\u20AC\u00FF"},
                      CharacterCopyCase{"ansi, controls unmasked", {0x41, 0x01}, ttAnsi, false, "A\x01"},
                      CharacterCopyCase{"ebcdic letters and a byte without one", {0xC1, 0x81, 0x4A}, ttEBCDIC, true,
                                        "Aa."},
                      CharacterCopyCase{"ascii masks the upper half", {0x41, 0xE9}, ttASCII, true, "A."},
                      CharacterCopyCase{"mac upper half", {0x80, 0xDB}, ttMac, true, "\u00C4\u00A4"},
                      CharacterCopyCase{"oem", {0x82, 0x41}, ttDos8, true, "\u00E9A"}),
    testing::CaseNameOf{});

struct HexPasteCase {
    const char *name;
    std::string text;
    // An empty optional means the paste is refused as a whole, which is not the same as accepting
    // it with zero bytes.
    std::optional<Bytes> bytes;
};

class HexPaste : public ::testing::TestWithParam<HexPasteCase> {};

TEST_P(HexPaste, ReadsTheFindDialogsHexBytesWithoutWildcards)
{
    const HexPasteCase &c = GetParam();
    EXPECT_EQ(HexPasteBytes(c.text), c.bytes);
}

// Whitespace may fall anywhere, even inside a pair: "0 A1B", a line end, a tab and "2C" give the
// digits 0A1B2C and so the bytes 0A 1B 2C. Other separators and prefixes refuse the text, and so
// does a digit left without a partner, as in "0A 1", where even the complete first pair is not
// returned.
INSTANTIATE_TEST_SUITE_P(
    Table, HexPaste,
    ::testing::Values(HexPasteCase{"blanks between pairs", "0A 1B 2C", Bytes{0x0A, 0x1B, 0x2C}},
                      HexPasteCase{"no blanks, lower case", "0a1b2c", Bytes{0x0A, 0x1B, 0x2C}},
                      HexPasteCase{"blanks inside pairs and line ends", "0 A1B\r\n\t2C\n", Bytes{0x0A, 0x1B, 0x2C}},
                      HexPasteCase{"one byte", "ff", Bytes{0xFF}}, HexPasteCase{"empty", "", std::nullopt},
                      HexPasteCase{"only blanks", " \n ", std::nullopt},
                      HexPasteCase{"a wildcard", "0A ?? 2C", std::nullopt},
                      HexPasteCase{"half a wildcard", "0A ?", std::nullopt},
                      HexPasteCase{"not a digit", "0G", std::nullopt},
                      HexPasteCase{"an odd digit at the end", "0A 1", std::nullopt},
                      HexPasteCase{"commas", "0A,1B", std::nullopt},
                      HexPasteCase{"a prefix", "0x0A", std::nullopt},
                      HexPasteCase{"letters beyond ASCII", "\u00C4\u00C4", std::nullopt}),
    testing::CaseNameOf{});

struct CharacterPasteCase {
    const char *name;
    std::string text; // UTF-8
    TTranslationType translation;
    // Holds no value when the text is refused, and an empty text counts as refused.
    std::optional<Bytes> bytes;
};

class CharacterPaste : public ::testing::TestWithParam<CharacterPasteCase> {};

TEST_P(CharacterPaste, StoresEachAsTypingItWould)
{
    const CharacterPasteCase &c = GetParam();
    EXPECT_EQ(CharacterPasteBytes(c.text, c.translation), c.bytes);
}

// One character without a byte refuses the whole text: "A[" under EBCDIC yields nothing rather
// than 0xC1 alone. Line ends and tabs are refused too, unlike in the hex paste, where they are
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, CharacterPaste,
    ::testing::Values(
        CharacterPasteCase{"ansi", "A \u00E9\u20AC", ttAnsi, Bytes{0x41, 0x20, 0xE9, 0x80}},
        CharacterPasteCase{"ebcdic", "AB&", ttEBCDIC, Bytes{0xC1, 0xC2, 0x50}},
        CharacterPasteCase{"ebcdic has no bracket", "A[", ttEBCDIC, std::nullopt},
        CharacterPasteCase{"ascii has no upper half", "\u00E9", ttASCII, std::nullopt},
        CharacterPasteCase{"oem", "\u00E9", ttDos8, Bytes{0x82}},
        // Typing it would store the OEM page's substitute '?'.
        CharacterPasteCase{"oem lacks the euro", "\u20AC", ttDos8, std::nullopt},
        CharacterPasteCase{"a question mark itself", "?", ttDos8, Bytes{'?'}},
        CharacterPasteCase{"mac", "\u00C4", ttMac, Bytes{0x80}},
        CharacterPasteCase{"a line end", "AB\n", ttAnsi, std::nullopt},
        CharacterPasteCase{"a tab", "A\tB", ttAnsi, std::nullopt},
        CharacterPasteCase{"outside windows-1252", "A\u03A9", ttAnsi, std::nullopt},
        CharacterPasteCase{"not utf-8", "A\xFF", ttAnsi, std::nullopt},
        CharacterPasteCase{"empty", "", ttAnsi, std::nullopt}),
    testing::CaseNameOf{});

// What one pane copies, the same pane pastes back as the bytes copied.
TEST(ClipboardTextTest, CopiedTextPastesBackAsTheSameBytes)
{
    Bytes all(256);
    // Fills in 0x00 to 0xFF, so the hex round trip covers each possible byte value once.
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(HexPasteBytes(HexCopyText(all)), all);

    // Characters: every byte the ANSI pane shows as itself (not masked, not
    // one of the five codes Windows-1252 leaves undefined).
    Bytes shown;
    // Starts at 0x20 because lower bytes are copied as the mask full stop, which would paste back
    // as 0x2E. The counter is an int because an eight-bit one could not reach 256 to end the loop.
    for (int b = 0x20; b < 256; ++b) {
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            shown.push_back(static_cast<std::uint8_t>(b));
    }
    EXPECT_EQ(CharacterPasteBytes(CharacterCopyText(shown, ttAnsi, true, '.'), ttAnsi), shown);
    // EBCDIC: the bytes that have a character, but 0x51, shown as the
    // ampersand that 0x50 already stands for.
    Bytes ebcdic;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // With masking on and 0 as the mask character, a result of 0 marks a byte that has no
        // character. 0x51 is left out because its ampersand would paste back as 0x50.
        if (byte != 0x51 && TranslateToAnsiChar(byte, ttEBCDIC, true, 0) != 0)
            ebcdic.push_back(byte);
    }
    // Pins the number of bytes collected, so the round trip below cannot pass on a list that has
    // become empty or shorter.
    ASSERT_EQ(ebcdic.size(), 91U);
    EXPECT_EQ(CharacterPasteBytes(CharacterCopyText(ebcdic, ttEBCDIC, true, '.'), ttEBCDIC), ebcdic);
}

} // namespace
} // namespace quorvane
