// The inspector's decoders against known values: bytes as hex in, the text
// the inspector shows out, and an em dash wherever a value would need a
// byte past the end of the document.
#include "hexeditor/document/decoders.h"
#include "hexeditor/document/inspector_table.h"
#include "hexeditor/document/text_decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "01 0A ff" -> {0x01, 0x0A, 0xFF}.
Bytes Hex(const std::string &text)
{
    Bytes bytes;
    std::istringstream in(text);
    std::string pair;
    // Extraction splits at whitespace, so an empty text gives no bytes. Each token should be one
    // or two hex digits: a larger value would be cut to its low eight bits, and std::stoul throws
    // on a token that does not start with a number.
    while (in >> pair)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    return bytes;
}

// Used for inputs longer than a decoder's limit, such as eleven bytes where ten are read, without
// writing them out.
Bytes Repeat(const std::string &hex, std::size_t times)
{
    Bytes bytes;
    const Bytes one = Hex(hex);
    for (std::size_t i = 0; i < times; ++i)
        bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
}

// Encodes expected texts as UTF-8, so the tables can be written as code points and compared with
// what the decoders return. It does not check its input, so the text must hold valid code points.
// U+20AC takes the three-byte branch: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
std::string Utf8(const std::u32string &text)
{
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The shift binds tighter than the bitwise operators, so no inner brackets are needed.
            // U+1F600 gives F0, then 0x1F, 0x18 and 0x00 under the 0x80 marker: F0 9F 98 80.
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const std::string kDash(kPastEnd);
constexpr auto LE = ByteOrder::Little;
constexpr auto BE = ByteOrder::Big;

// --- numbers ------------------------------------------------------------------

TEST(DecodersTest, IntegersInBothOrders)
{
    // The expected text depends on all four inputs, so the same bytes appear several times with
    // another width, sign or order.
    struct Case {
        const char *bytes;
        std::size_t width;
        bool isSigned;
        ByteOrder order;
        const char *expected;
    };
    // FF 7F shows all the readings: little-endian it is 0x7FFF, or 32767; big-endian it is 0xFF7F,
    // which is 65407 unsigned and 65407 - 65536 = -129 signed. The eight-byte rows reach both ends
    // of the 64-bit range, where a detour through a double or a signed type would change the
    // digits.
    const Case cases[] = {
        {"01", 1, true, LE, "1"},
        {"FF", 1, true, BE, "-1"},
        {"FF", 1, false, LE, "255"},
        {"80", 1, true, LE, "-128"},
        {"01 02", 2, false, LE, "513"},
        {"01 02", 2, false, BE, "258"},
        {"FF 7F", 2, true, LE, "32767"},
        {"FF 7F", 2, true, BE, "-129"},
        {"FF 7F", 2, false, BE, "65407"},
        {"00 80", 2, true, LE, "-32768"},
        {"00 80", 2, false, LE, "32768"},
        {"78 56 34 12", 4, true, LE, "305419896"},
        {"78 56 34 12", 4, true, BE, "2018915346"},
        {"FF FF FF FF", 4, true, BE, "-1"},
        {"FF FF FF FF", 4, false, LE, "4294967295"},
        {"00 00 00 80", 4, true, LE, "-2147483648"},
        {"01 02 03 04 05 06 07 08", 8, false, LE, "578437695752307201"},
        {"01 02 03 04 05 06 07 08", 8, false, BE, "72623859790382856"},
        {"00 00 00 00 00 00 00 80", 8, true, LE, "-9223372036854775808"},
        {"00 00 00 00 00 00 00 80", 8, false, LE, "9223372036854775808"},
        {"FF FF FF FF FF FF FF FF", 8, false, BE, "18446744073709551615"},
        {"FF FF FF FF FF FF FF FF", 8, true, BE, "-1"},
        // Only the first `width` bytes count.
        {"01 02 03 04", 2, false, BE, "258"},
        // Past the end of the document.
        {"", 1, true, LE, "\u2014"},
        {"01", 2, false, LE, "\u2014"},
        {"01 02 03", 4, true, BE, "\u2014"},
        {"01 02 03 04 05 06 07", 8, false, LE, "\u2014"},
    };
    for (const Case &c : cases) {
        // The message repeats the inputs, since rows that share their bytes could not be told
        // apart by the expected text alone.
        EXPECT_EQ(IntegerText(Hex(c.bytes), c.width, c.isSigned, c.order), c.expected)
            << c.bytes << " width " << c.width << (c.isSigned ? " signed" : " unsigned")
            << (c.order == LE ? " LE" : " BE");
    }
}

TEST(DecodersTest, FloatsIncludingNaNInfinitiesAndDenormals)
{
    struct Case {
        const char *bytes;
        std::size_t width;
        ByteOrder order;
        const char *expected;
    };
    // Numbers are written with the fewest digits that read back as the same value, so the smallest
    // float32 is 1e-45 and not 1.4e-45. NaN drops its sign and payload, while infinities carry an
    // explicit sign and zero keeps a minus. 3F F0 00 00 read as a float32 has exponent 0 and
    // fraction 0.875, hence 1.875, although the same start makes 1 as a float64.
    const Case cases[] = {
        {"00 00 C0 3F", 4, LE, "1.5"},
        {"3F C0 00 00", 4, BE, "1.5"},
        {"CD CC CC 3D", 4, LE, "0.1"},
        {"80 00 00 00", 4, BE, "-0"},
        {"7F C0 00 00", 4, BE, "NaN"},
        {"FF FF FF FF", 4, LE, "NaN"},
        {"7F 80 00 01", 4, BE, "NaN"}, // signalling
        {"7F 80 00 00", 4, BE, "+Inf"},
        {"00 00 80 FF", 4, LE, "-Inf"},
        {"00 00 00 01", 4, BE, "1e-45"},         // the smallest denormal
        {"00 7F FF FF", 4, BE, "1.1754942e-38"}, // the largest denormal
        {"00 80 00 00", 4, BE, "1.1754944e-38"}, // the smallest normal
        {"7F 7F FF FF", 4, BE, "3.4028235e+38"},
        {"3F F0 00 00 00 00 00 00", 8, BE, "1"},
        {"9A 99 99 99 99 99 B9 3F", 8, LE, "0.1"},
        {"C0 09 21 FB 54 44 2D 18", 8, BE, "-3.141592653589793"},
        {"7F F8 00 00 00 00 00 00", 8, BE, "NaN"},
        {"7F F0 00 00 00 00 00 01", 8, BE, "NaN"},
        {"00 00 00 00 00 00 F0 7F", 8, LE, "+Inf"},
        {"FF F0 00 00 00 00 00 00", 8, BE, "-Inf"},
        {"01 00 00 00 00 00 00 00", 8, LE, "5e-324"},
        {"80 00 00 00 00 00 00 00", 8, BE, "-0"},
        // A float32 of a float64's first bytes, and the bytes past the end.
        {"3F F0 00 00 00 00 00 00", 4, BE, "1.875"},
        {"00 00 C0", 4, LE, "\u2014"},
        {"00 00 00 00 00 00 F0", 8, LE, "\u2014"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatText(Hex(c.bytes), c.width, c.order), c.expected) << c.bytes << " width " << c.width;
}

TEST(DecodersTest, BinaryOfTheFirstByte)
{
    // The highest bit comes first and leading zeros stay, so the text is eight digits long; the FF
    // after the first byte has no effect.
    EXPECT_EQ(BinaryText(Hex("08 FF")), "00001000");
    EXPECT_EQ(BinaryText(Hex("A5")), "10100101");
    EXPECT_EQ(BinaryText({}), kDash);
}

// --- digits phones store ------------------------------------------------------

TEST(DecodersTest, SemiOctetDigits)
{
    struct Case {
        const char *name;
        Bytes bytes;
        const char *expected;
    };
    // Each byte gives its low nibble and then its high one: 21 reads as "12". Nibbles A to E map
    // to star, hash, a, b and c, so BA DC 0E becomes "*#abc0". F ends the number where it stands:
    // in 21 3F the low nibble F stops the reading before the 3. An F at the very start gives an
    // empty text, while no bytes at all give the dash.
    const Case cases[] = {
        {"low nibble first", Hex("21 43 65 87 09"), "1234567890"},
        {"filler in the high nibble", Hex("21 43 F5 99"), "12345"},
        {"filler in the low nibble ends them", Hex("21 3F 99"), "12"},
        {"filler first", Hex("FF 21"), ""},
        {"an odd number of digits", Hex("29 80 01 54 08 33 93 F7"), "920810458033397"},
        {"star, hash, a, b and c", Hex("BA DC 0E"), "*#abc0"},
        {"ten bytes at most", Repeat("11", 11), "11111111111111111111"},
        {"the document's end ends them", Hex("21 43"), "1234"},
        {"past the end", {}, "\u2014"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SemiOctetText(c.bytes), c.expected) << c.name;
}

// The first byte yields no digit and the second yields its high nibble; each later byte yields its
// low nibble and then its high one. So 08 3A 21 43 starts 3, 12, 34. In the last check F0 gives
// "15", F1 gives "1F", 1F gives "F1", the four zero bytes give eight zeros and A9 gives "9A".
TEST(DecodersTest, ImeiDigitsAsFindFieldWritesThem)
{
    const Bytes sample = Hex("08 3A 21 43 65 87 09 21 43");
    EXPECT_EQ(ImeiDigits(sample), "312345678901234");
    // Missing bytes give no digits; bytes after field 0's nine are not read.
    EXPECT_EQ(ImeiDigits(Bytes(sample.begin(), sample.begin() + 1)), "");
    // The A in the low nibble of 3A is left out, so two bytes give a single digit.
    EXPECT_EQ(ImeiDigits(Bytes(sample.begin(), sample.begin() + 2)), "3");
    EXPECT_EQ(ImeiDigits(Bytes(sample.begin(), sample.begin() + 4)), "31234");
    Bytes longer = sample;
    longer.push_back(0x99);
    EXPECT_EQ(ImeiDigits(longer), "312345678901234");
    // A first nibble above 9 in decimal, the others in hex.
    EXPECT_EQ(ImeiDigits(Hex("00 F0 F1 1F 00 00 00 00 A9")), "151FF1000000009A");
}

TEST(DecodersTest, ImeiWithItsCheckDigit)
{
    struct Case {
        const char *name;
        const char *bytes;
        const char *expected;
    };
    // The last byte's high nibble is the check digit, so 81 and 91 differ in nothing else. For the
    // row with the lone 5, doubling gives 10, whose digits add up to 1, and 9 completes the sum to
    // 10. A first nibble F writes two digits, which makes sixteen and fails the length test.
    // Unlike ImeiDigits, which returns what it has, the check needs all nine bytes and otherwise
    // shows the dash.
    const Case cases[] = {
        {"the sample image's", "08 3A 21 43 65 87 09 21 43", "312345678901234 (check digit correct)"},
        {"a known valid IMEI", "08 4A 09 51 24 30 32 57 81", "490154203237518 (check digit correct)"},
        {"a wrong check digit", "08 4A 09 51 24 30 32 57 91", "490154203237519 (check digit should be 8)"},
        {"check digit 0", "08 0A 00 00 00 00 00 00 00", "000000000000000 (check digit correct)"},
        {"a doubled digit above 4", "08 0A 05 00 00 00 00 00 90", "050000000000009 (check digit correct)"},
        {"a hex digit", "08 3A 21 43 65 87 0A 21 43", "312345678A01234 (not 15 decimal digits)"},
        {"a hex check digit", "08 3A 21 43 65 87 09 21 A3", "31234567890123A (not 15 decimal digits)"},
        {"a first nibble above 9", "08 FA 21 43 65 87 09 21 43", "1512345678901234 (not 15 decimal digits)"},
        {"past the end", "08 3A 21 43 65 87 09 21", "\u2014"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImeiCheckText(Hex(c.bytes)), c.expected) << c.name;
}

// Counting from the left, each second digit is doubled and its digits are added. For
// 49015420323751 the doubled ones give 9+2+8+0+4+5+2 = 30 and the others 4+0+5+2+3+3+5 = 22; 52
// needs 8 to reach a multiple of ten. Thirteen digits, or a hex letter among the fourteen, give no
// value instead of a wrong digit.
TEST(DecodersTest, LuhnNeedsFourteenDecimalDigits)
{
    EXPECT_EQ(LuhnCheckDigit("49015420323751"), 8);
    EXPECT_EQ(LuhnCheckDigit("35209900176148"), 1);
    EXPECT_EQ(LuhnCheckDigit("4901542032375"), std::nullopt);
    EXPECT_EQ(LuhnCheckDigit("4901542032375A"), std::nullopt);
}

// --- texts ---------------------------------------------------------------------

TEST(TextDecodersTest, AnsiCharacter)
{
    struct Case {
        const char *bytes;
        std::u32string expected;
    };
    // One byte is decoded and the rest ignored. Controls show their abbreviation instead of a
    // character, 0x81 has no character in Windows-1252 and shows a question mark, and an empty
    // input shows the dash.
    const Case cases[] = {
        {"41 42", U"A"}, {"80", U"\u20AC"}, {"E9", U"\u00E9"}, {"81", U"?"},   {"A0", U"\u00A0"}, {"00", U"NUL"},
        {"0A", U"LF"},   {"1B", U"ESC"},    {"1F", U"US"},     {"7F", U"DEL"}, {"", U"\u2014"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnsiCharText(Hex(c.bytes)), Utf8(c.expected)) << c.bytes;
}

TEST(TextDecodersTest, Utf8UpToTheFirstInvalidSequence)
{
    struct Case {
        const char *name;
        Bytes bytes;
        std::u32string expected;
    };
    // An invalid start and a missing one are told apart: 80 41 gives an empty text, but F0 9F 98
    // is a sound beginning cut by the end and gives the dash. Once a character has been decoded, a
    // cut sequence just ends the text. The rejected forms would decode to values not allowed in
    // that form: F0 8F BF BF to U+FFFF, ED A0 80 to U+D800 and F4 90 80 80 to 0x110000. The limit
    // of 32 counts characters, so forty two-byte ones stop after 64 bytes.
    const Case cases[] = {
        {"one to four bytes", Hex("48 C3 A9 E2 82 AC F0 9F 98 80"), U"H\u00E9\u20AC\U0001F600"},
        {"stops at an invalid byte", Hex("41 42 FF 43"), U"AB"},
        {"a lone continuation byte", Hex("80 41"), U""},
        {"overlong two bytes", Hex("C0 80"), U""},
        {"overlong three bytes", Hex("41 E0 80 80"), U"A"},
        {"overlong four bytes", Hex("F0 8F BF BF"), U""},
        {"a surrogate", Hex("ED A0 80"), U""},
        {"above U+10FFFF", Hex("F4 90 80 80"), U""},
        {"U+10FFFF", Hex("F4 8F BF BF"), U"\U0010FFFF"},
        {"a short sequence", Hex("41 E2 82 41"), U"A"},
        {"controls made visible", Hex("41 0A 09 42 7F"), U"A\u00B7\u00B7B\u00B7"},
        {"a C1 control", Hex("C2 9B 41"),
         U"\u00B7"
         U"A"},
        {"32 characters at most", Repeat("C3 A9", 40), std::u32string(32, U'\u00E9')},
        {"cut by the end", Hex("41 E2 82"), U"A"},
        {"the first cut by the end", Hex("F0 9F 98"), U"\u2014"},
        {"past the end", {}, U"\u2014"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LeadingUtf8Text(c.bytes), Utf8(c.expected)) << c.name;
}

// The standard's tables, a row group at a time.
TEST(TextDecodersTest, GsmDefaultAlphabet)
{
    // The first two rows hold 16 characters and the other three 32, together 128. A character's
    // position over all rows is its septet, so one dropped or added here shifts everything after
    // it. The escape at 0x1B decodes to itself in this table.
    const std::u32string rows[] = {
        U"@\u00A3$\u00A5\u00E8\u00E9\u00F9\u00EC\u00F2\u00C7\n\u00D8\u00F8\r\u00C5\u00E5",
        U"\u0394_\u03A6\u0393\u039B\u03A9\u03A0\u03A8\u03A3\u0398\u039E\x1B\u00C6\u00E6\u00DF\u00C9",
        U" !\"#\u00A4%&'()*+,-./0123456789:;<=>?",
        U"\u00A1ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00C4\u00D6\u00D1\u00DC\u00A7",
        U"\u00BFabcdefghijklmnopqrstuvwxyz\u00E4\u00F6\u00F1\u00FC\u00E0",
    };
    // Runs on across the rows and is not reset, which is why the failure message subtracts the
    // row's length to name the septet it started from.
    std::uint8_t septet = 0;
    for (const std::u32string &row : rows) {
        std::u32string decoded;
        for (std::size_t i = 0; i < row.size(); ++i)
            decoded += GsmDefaultCharacter(septet++);
        EXPECT_EQ(Utf8(decoded), Utf8(row)) << "from septet " << int(septet - row.size());
    }
    // Shows that the rows spell out the whole seven-bit range, so a short table cannot pass
    // unnoticed.
    EXPECT_EQ(septet, 128);
}

TEST(TextDecodersTest, GsmExtensionTable)
{
    struct Case {
        std::uint8_t septet;
        char32_t expected;
    };
    // The ten septets with a character of their own after an escape; the loop below uses the same
    // list to decide which ones must fall back.
    const Case defined[] = {{0x0A, U'\f'}, {0x14, U'^'}, {0x28, U'{'}, {0x29, U'}'}, {0x2F, U'\\'},
                            {0x3C, U'['},  {0x3D, U'~'}, {0x3E, U']'}, {0x40, U'|'}, {0x65, U'\u20AC'}};
    for (const Case &c : defined)
        EXPECT_EQ(GsmExtensionCharacter(c.septet), c.expected) << int(c.septet);
    // Another escape is kept for a further table: a space. Every septet the
    // table leaves out shows as in the default alphabet.
    EXPECT_EQ(GsmExtensionCharacter(0x1B), U' ');
    // Walks all 128 septets, skipping the ten listed and the escape, so a stray extra entry in the
    // extension table fails here.
    for (int s = 0; s < 128; ++s) {
        const bool inTable = std::ranges::any_of(defined, [&](const Case &c) { return c.septet == s; });
        if (!inTable && s != 0x1B) {
            const auto septet = static_cast<std::uint8_t>(s);
            EXPECT_EQ(GsmExtensionCharacter(septet), GsmDefaultCharacter(septet)) << s;
        }
    }
}

// Septets are packed from the lowest bit up. In E8 32 the low seven bits of E8 are 0x68, h; its
// top bit joins the low six bits of 32 to make 0x65, e. Eight septets fill seven octets exactly,
// so ten take nine octets with two bits to spare.
TEST(TextDecodersTest, Gsm7BitPackedText)
{
    struct Case {
        const char *name;
        Bytes bytes;
        std::u32string expected;
    };
    // The row with every kind of escape unpacks to 1B 1B, 1B 41, 1B 0A, 0A, 0D: a space, an A from
    // the default alphabet, then form feed, line feed and carriage return as dots. An escape with
    // nothing after it is dropped if text came before it, as in 41 E1 06, but alone it gives the
    // dash. The euro row packs four escaped pairs into seven octets, so 64 septets make exactly 32
    // characters.
    const Case cases[] = {
        {"ten septets in nine octets", Hex("E8 32 9B FD 46 97 D9 EC 37"), U"hellohello"},
        {"eight septets fill seven octets", Hex("61 F1 98 5C 36 9F D1"), U"abcdefgh"},
        {"sixteen septets fill fourteen", Hex("31 D9 8C 56 B3 DD 70 31 D9 8C 56 B3 DD 70"), U"1234567812345678"},
        {"the escape table", Hex("9B 72 0C"),
         U"\u20AC"
         U"1"},
        {"escapes of every kind", Hex("9B CD 26 B8 51 28 1A"), U" A\u00B7\u00B7\u00B7"},
        {"an escape as the last of eight", Hex("61 F1 98 5C 36 9F 37"), U"abcdefg"},
        {"an escape at the end", Hex("41 E1 06"), U"AB"},
        {"32 characters at most",
         Hex("E1 70 38 1C 0E 87 C3 E1 70 38 1C 0E 87 C3 E1 70 38 1C 0E 87 C3 E1 70 38 1C 0E "
             "87 C3 E1 70 38 1C 0E 87 C3"),
         std::u32string(32, U'a')},
        {"an escape and its septet count once", Repeat("9B F2 A6 BC 29 6F CA", 8), std::u32string(32, U'\u20AC')},
        {"one octet, one septet", Hex("C1"), U"A"},
        {"only an escape", Hex("1B"), U"\u2014"},
        {"past the end", {}, U"\u2014"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Gsm7Text(c.bytes), Utf8(c.expected)) << c.name;
}

TEST(TextDecodersTest, Ucs2BigEndian)
{
    struct Case {
        const char *name;
        Bytes bytes;
        std::u32string expected;
    };
    // The pair D83D DE00 is 0x10000 + (0x3D << 10) + 0x200, or U+1F600, and counts as one
    // character towards the 32. A surrogate without its partner ends the text, and so does an odd
    // last byte. If the end of the data falls before the first character is complete, the result
    // is the dash instead of an empty text.
    const Case cases[] = {
        {"one unit each", Hex("00 48 00 E9 20 AC 04 16"), U"H\u00E9\u20AC\u0416"},
        {"a surrogate pair", Hex("00 41 D8 3D DE 00 00 42"), U"A\U0001F600B"},
        {"a lone low surrogate", Hex("00 41 DC 00 00 42"), U"A"},
        {"a high surrogate without its pair", Hex("00 41 D8 3D 00 42"), U"A"},
        {"controls made visible", Hex("00 0D 00 0A 00 41"), U"\u00B7\u00B7A"},
        {"32 characters at most", Repeat("00 61", 40), std::u32string(32, U'a')},
        {"pairs count once", Repeat("D8 3D DE 00", 33), std::u32string(32, U'\U0001F600')},
        {"an odd last byte", Hex("00 41 00"), U"A"},
        {"a pair cut by the end", Hex("00 41 D8 3D DE"), U"A"},
        {"the first pair cut by the end", Hex("D8 3D DE"), U"\u2014"},
        {"one byte", Hex("00"), U"\u2014"},
        {"past the end", {}, U"\u2014"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ucs2Text(c.bytes), Utf8(c.expected)) << c.name;
}

// --- the table ---------------------------------------------------------------

std::string ValueOf(const std::vector<InspectorRow> &rows, std::string_view key)
{
    // A missing key comes back as a readable message, so the comparison fails with the key's name
    // and the end iterator is not dereferenced.
    const auto row = std::ranges::find(rows, key, &InspectorRow::key);
    return row != rows.end() ? row->value : "(no row " + std::string(key) + ")";
}

TEST(InspectorTableTest, FieldZeroOfTheSampleImage)
{
    // The first two bytes are 0x3A08 = 14856 little-endian and 0x083A = 2106 big-endian. As
    // semi-octets the same bytes start "80" and "*3", and the final FF ends the digits after the
    // fifteen that the IMEI row shows too.
    const Bytes bytes = Hex("08 3A 21 43 65 87 09 21 43 FF");
    const auto little = InspectorTable(0x104, bytes, LE);
    const auto big = InspectorTable(0x104, bytes, BE);
    EXPECT_EQ(ValueOf(little, "offset"), "0x0104 (260)");
    EXPECT_EQ(ValueOf(little, "binary"), "00001000");
    EXPECT_EQ(ValueOf(little, "uint16"), "14856");
    EXPECT_EQ(ValueOf(big, "uint16"), "2106");
    EXPECT_EQ(ValueOf(big, "int32"), "138027331");
    EXPECT_EQ(ValueOf(little, "imei"), "312345678901234 (check digit correct)");
    EXPECT_EQ(ValueOf(little, "semi_octets"), "80*312345678901234");
    // Only numbers depend on the order, and each row is there once.
    for (std::size_t i = 0; i < little.size(); ++i) {
        // Rows are paired by index, so both orders have to list the same keys in the same sequence
        // before their values can be compared.
        EXPECT_EQ(little[i].key, big[i].key);
        if (!little[i].ordered) {
            EXPECT_EQ(little[i].value, big[i].value) << little[i].key;
        }
    }
    std::vector<std::string_view> keys;
    std::ranges::transform(little, std::back_inserter(keys), &InspectorRow::key);
    // adjacent_find compares neighbours, so equal keys have to be brought together by sorting
    // first.
    std::ranges::sort(keys);
    EXPECT_EQ(std::ranges::adjacent_find(keys), keys.end());
}

TEST(InspectorTableTest, NothingPastTheEnd)
{
    // The offset is the one row that needs no byte of the document, so it still has a value when
    // the byte list is empty.
    for (const InspectorRow &row : InspectorTable(7, {}, BE)) {
        if (row.key != "offset") {
            EXPECT_EQ(row.value, kDash) << row.key;
        }
    }
}

TEST(InspectorTableTest, OffsetInHexAndDecimal)
{
    // The hex part is padded to four digits and grows beyond that when the offset needs more.
    EXPECT_EQ(OffsetText(0), "0x0000 (0)");
    EXPECT_EQ(OffsetText(0xFFFF), "0xFFFF (65535)");
    EXPECT_EQ(OffsetText(0x12345678), "0x12345678 (305419896)");
}

} // namespace
} // namespace quorvane
