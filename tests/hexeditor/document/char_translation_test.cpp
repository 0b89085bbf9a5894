/*
 * Checks the byte translations between ANSI and DOS, ASCII, Mac and EBCDIC, and the ANSI case
 * swap. The table tests come first: they compare the Mac and EBCDIC tables with each other and
 * with glibc's converters. The later tests go through the translation functions, with fixed
 * examples in each direction and then round trips over the characters from 0x20 up. Case swapping
 * is judged by the C library's Unicode mapping.
 */
#include "hexeditor/document/char_translation.h"

#include "hexeditor/document/translation_tables.h"
#include "platform/posix/code_pages.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace quorvane {
namespace {

// The Unicode character of one byte in a code page, as glibc knows it; 0 when
// it has none.
char32_t Decode(const char *codePage, std::uint8_t byte)
{
    // A converter that cannot be opened gives 0 as well, so callers cannot tell it from a byte
    // without a character.
    const iconv_t cd = ::iconv_open("UTF-32LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char *inPtr = &in;
    auto *outPtr = reinterpret_cast<char *>(out);
    std::size_t inLeft = 1, outLeft = 4;
    // Success also needs all four output bytes filled; a conversion that wrote nothing would
    // otherwise pass as character 0.
    const bool ok = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0;
    ::iconv_close(cd);
    // UTF-32LE puts the lowest byte first: C4 00 00 00 becomes U+00C4.
    return ok ? char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24 : 0;
}

TEST(TranslationTablesTest, MacTablesPairTheUpperHalvesBothWays)
{
    std::set<std::uint8_t> ansi(MacToAnsi.begin(), MacToAnsi.end());
    // 128 different bytes, none below 0x80, can only be the whole upper half, so no ANSI character
    // is missing or used twice.
    EXPECT_EQ(ansi.size(), 128u);
    EXPECT_GE(*ansi.begin(), 0x80);
    // Both tables start at byte 0x80, hence the subtraction on each index. Mac 0x80 is ANSI 0xC4,
    // so entry 0x44 of AnsiToMac must lead back to 0x80.
    for (unsigned m = 0x80; m <= 0xFF; ++m)
        EXPECT_EQ(AnsiToMac[MacToAnsi[m - 0x80] - 0x80], m) << std::hex << m;
    for (unsigned a = 0x80; a <= 0xFF; ++a)
        EXPECT_EQ(MacToAnsi[AnsiToMac[a - 0x80] - 0x80], a) << std::hex << a;
}

TEST(TranslationTablesTest, MacCharactersSharedWithLatin1KeepTheirCodes)
{
    // glibc's Mac OS Roman is the later form with the euro at 0xDB; the
    // table follows the earlier one with the currency sign there.
    int shared = 0;
    for (unsigned m = 0x80; m <= 0xFF; ++m) {
        const char32_t u = m == 0xDB ? 0xA4 : Decode("MACINTOSH", static_cast<std::uint8_t>(m));
        ASSERT_NE(u, 0u) << std::hex << m;
        // From 0xA0 to 0xFF Windows-1252 has the same codes as Unicode, so the code point can be
        // compared directly with the ANSI byte.
        if (u >= 0xA0 && u <= 0xFF) {
            EXPECT_EQ(MacToAnsi[m - 0x80], u) << std::hex << m;
            ++shared;
        }
    }
    // Pins how many characters were really compared, so the loop cannot pass by skipping them.
    EXPECT_EQ(shared, 81);
}

TEST(TranslationTablesTest, EbcdicTablesAreInversesExceptTheSecondAmpersand)
{
    // Zero marks a byte without a counterpart. The counts differ by one because 0x50 and 0x51 both
    // give the ampersand, which can go back to only one of them.
    EXPECT_EQ(std::count_if(EbcdicToAnsi.begin(), EbcdicToAnsi.end(), [](auto v) { return v != 0; }), 92);
    EXPECT_EQ(std::count_if(AnsiToEbcdic.begin(), AnsiToEbcdic.end(), [](auto v) { return v != 0; }), 91);
    for (unsigned e = 0; e < 256; ++e) {
        if (EbcdicToAnsi[e] != 0 && e != 0x51) {
            EXPECT_EQ(AnsiToEbcdic[EbcdicToAnsi[e]], e) << std::hex << e;
        }
    }
    for (unsigned c = 0; c < 256; ++c) {
        if (AnsiToEbcdic[c] != 0) {
            EXPECT_EQ(EbcdicToAnsi[AnsiToEbcdic[c]], c) << std::hex << c;
        }
    }
    EXPECT_EQ(EbcdicToAnsi[0x51], 0x26);
    EXPECT_EQ(AnsiToEbcdic[0x26], 0x50);
}

TEST(TranslationTablesTest, EbcdicAgreesWithCodePage037ButForThreeBytes)
{
    int agreeing = 0;
    for (unsigned e = 0; e < 256; ++e) {
        // The three bytes left out do have table entries, which is why 89 of the 92 remain to be
        // compared.
        if (EbcdicToAnsi[e] == 0 || e == 0x4F || e == 0x51 || e == 0x6A)
            continue;
        EXPECT_EQ(Decode("IBM037", static_cast<std::uint8_t>(e)), EbcdicToAnsi[e]) << std::hex << e;
        ++agreeing;
    }
    EXPECT_EQ(agreeing, 89);
    // What is left without an EBCDIC byte among the printable ASCII.
    std::string missing;
    for (char c = 0x20; c < 0x7F; ++c)
        if (AnsiToEbcdic[static_cast<std::uint8_t>(c)] == 0)
            missing += c;
    EXPECT_EQ(missing, "[]^{}");
}

// With maskWhiteSpaces set, control bytes show as the mask character: ASCII 0x05 gives '.', and
// 0x05 itself without it. Bytes the translation has no character for, such as ASCII 0xFF, are
// masked either way.
struct ShowCase {
    TTranslationType translation;
    std::uint8_t byte;
    bool maskWhiteSpaces;
    AnsiChar shown;
};

TEST(CharTranslationTest, BytesShowAs)
{
    // DOS 0xB3 shows the code page conversion's '?' and not the mask character, unlike an EBCDIC
    // byte without an entry.
    const ShowCase cases[] = {
        {ttAnsi, 0x00, true, '.'},   {ttAnsi, 0x1F, true, '.'},   {ttAnsi, 0x20, true, ' '},
        {ttAnsi, 0x1F, false, 0x1F}, {ttAnsi, 0xFF, true, 0xFF},  {ttAnsi, 0x81, true, 0x81},
        {ttDos8, 0x80, true, 0xC7},  {ttDos8, 0x82, true, 0xE9},  {ttDos8, 0xB3, true, '?'}, // box drawing: no ANSI
        {ttDos8, 0x00, false, 0x00}, {ttDos8, 0x41, true, 'A'},
        {ttASCII, 0x41, true, 'A'},  {ttASCII, 0x80, true, '.'},  {ttASCII, 0xFF, false, '.'},
        {ttASCII, 0x05, true, '.'},  {ttASCII, 0x05, false, 0x05},
        {ttMac, 0x41, true, 'A'},    {ttMac, 0x80, true, 0xC4},   {ttMac, 0xA5, true, 0x80},
        {ttMac, 0xDB, true, 0xA4},   {ttMac, 0x0A, true, '.'},
        {ttEBCDIC, 0xC1, true, 'A'}, {ttEBCDIC, 0x51, true, '&'}, {ttEBCDIC, 0x00, true, '.'},
        {ttEBCDIC, 0x4A, true, '.'}, {ttEBCDIC, 0x4A, false, '.'}, {ttEBCDIC, 0xF9, true, '9'},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TranslateToAnsiChar(c.byte, c.translation, c.maskWhiteSpaces, '.'), c.shown)
            << "translation " << int{c.translation} << " byte " << std::hex << int{c.byte};
    }
}

TEST(CharTranslationTest, AnsiShowsEveryByteAsItselfAboveTheMask)
{
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(TranslateToAnsiChar(byte, ttAnsi, false, '.'), byte);
        EXPECT_EQ(TranslateToAnsiChar(byte, ttAnsi, true, '.'), b < 0x20 ? '.' : byte);
    }
}

TEST(CharTranslationTest, MaskCharBelowBlankIsShownAsIs)
{
    // The mask character must not be masked in turn. The three lines reach it by different ways: a
    // control byte, a byte above ASCII and an EBCDIC byte without an entry.
    EXPECT_EQ(TranslateToAnsiChar(0x03, ttAnsi, true, 0x07), 0x07);
    EXPECT_EQ(TranslateToAnsiChar(0x90, ttASCII, true, 0x07), 0x07);
    EXPECT_EQ(TranslateToAnsiChar(0x00, ttEBCDIC, true, 0x07), 0x07);
}

struct TypeCase {
    TTranslationType translation;
    AnsiChar typed;
    std::uint8_t stored; // below 0x20: cannot be entered
};

TEST(CharTranslationTest, TypedCharactersStoreAs)
{
    // A character missing from the DOS code page is stored as '?', while ASCII and EBCDIC refuse
    // theirs with 0.
    const TypeCase cases[] = {
        {ttAnsi, 'A', 'A'},     {ttAnsi, 0x1F, 0},      {ttAnsi, 0xE9, 0xE9},
        {ttDos8, 0xC7, 0x80},   {ttDos8, 0xE9, 0x82},   {ttDos8, 0x80, '?'}, // euro: no OEM character
        {ttDos8, 0x10, 0},
        {ttASCII, 'z', 'z'},    {ttASCII, 0x80, 0},     {ttASCII, 0xE9, 0},  {ttASCII, 0x1B, 0},
        {ttMac, 0xC4, 0x80},    {ttMac, 0x80, 0xA5},    {ttMac, 'a', 'a'},   {ttMac, 0x09, 0},
        {ttEBCDIC, 'A', 0xC1},  {ttEBCDIC, '&', 0x50},  {ttEBCDIC, '[', 0},  {ttEBCDIC, 0x00, 0},
        {ttEBCDIC, 0xFE, 0x4F}, {ttEBCDIC, '|', 0x6A},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TranslateFromAnsiChar(c.typed, c.translation), c.stored)
            << "translation " << int{c.translation} << " char " << std::hex << int{c.typed};
    }
}

TEST(CharTranslationTest, DirectionsAreInverseWhereTheTablesPromise)
{
    // Starts at 0x20 because masking is on below, and a control character would come back as '.'.
    for (unsigned c = 0x20; c < 256; ++c) {
        const auto ch = static_cast<AnsiChar>(c);
        // Needs no condition: the Mac tables pair the upper halves one to one.
        EXPECT_EQ(TranslateToAnsiChar(TranslateFromAnsiChar(ch, ttMac), ttMac, true, '.'), ch) << std::hex << c;
        if (AnsiToEbcdic[c] != 0) {
            EXPECT_EQ(TranslateToAnsiChar(TranslateFromAnsiChar(ch, ttEBCDIC), ttEBCDIC, true, '.'), ch)
                << std::hex << c;
        }
        // OEM: inverse for every character both code pages have.
        const std::uint8_t oem = TranslateFromAnsiChar(ch, ttDos8);
        // Skips characters that became the substitute, and with them '?' itself, as well as
        // results below 0x20, which the mask would hide.
        if (oem != kCodePageSubstitute && oem >= 0x20) {
            EXPECT_EQ(TranslateToAnsiChar(oem, ttDos8, true, '.'), ch) << std::hex << c;
        }
    }
}

TEST(CharTranslationTest, OtherCaseFollowsUnicodeWhereBothCasesAreAnsi)
{
    // The C library's Unicode case mapping is the judge: a character's other
    // case counts when that character is in Windows-1252 too.
    const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(utf8, static_cast<locale_t>(nullptr));
    std::map<char32_t, AnsiChar> ansiOf;
    for (int c = 0x20; c < 256; ++c)
        ansiOf.emplace(AnsiToUnicode(static_cast<AnsiChar>(c)), static_cast<AnsiChar>(c));
    for (int c = 0; c < 256; ++c) {
        const auto ansi = static_cast<AnsiChar>(c);
        const char32_t u = AnsiToUnicode(ansi);
        const auto lower = static_cast<char32_t>(::towlower_l(static_cast<wint_t>(u), utf8));
        const auto upper = static_cast<char32_t>(::towupper_l(static_cast<wint_t>(u), utf8));
        // A lowercase letter is its own lower case, so its upper case is taken instead. ANSI 0xFF
        // is U+00FF, whose upper case U+0178 is ANSI 0x9F, so the two cases need not lie 0x20
        // apart.
        const char32_t other = lower != u ? lower : upper;
        const auto found = ansiOf.find(other);
        // A character keeps its code when the other case is outside Windows-1252, as with the
        // micro sign 0xB5, whose upper case is the Greek U+039C.
        const AnsiChar expected = other != u && found != ansiOf.end() ? found->second : ansi;
        EXPECT_EQ(int(AnsiOtherCase(ansi)), int(expected)) << "character " << c;
        // Swapping twice must give the character back, so no two characters may share one other
        // case.
        EXPECT_EQ(int(AnsiOtherCase(AnsiOtherCase(ansi))), c) << "character " << c;
    }
    ::freelocale(utf8);
}

} // namespace
} // namespace quorvane
