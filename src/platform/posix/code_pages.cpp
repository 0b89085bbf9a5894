/*
 * Converts single bytes between the ANSI and OEM code pages and to and from Unicode by table
 * lookup. At first use iconv decodes both pages into Unicode tables, and Bridge joins them into
 * direct byte-to-byte tables by looking for equal characters. After that the conversions only read
 * the shared tables, except that UnicodeToAnsi searches one of them.
 */
#include "platform/posix/code_pages.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace quorvane {

namespace {

constexpr const char *kAnsiCodePage = "WINDOWS-1252";
constexpr const char *kOemCodePage = "CP437";
// No character: iconv has no mapping for the byte.
constexpr char32_t kNone = 0xFFFFFFFF;

using UnicodeTable = std::array<char32_t, 256>;

// The Unicode character of every byte of a single-byte code page.
UnicodeTable DecodeCodePage(const char *codePage)
{
    const iconv_t cd = ::iconv_open("UTF-32LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter for code page ") + codePage);
    UnicodeTable table{};
    for (unsigned b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char *inPtr = &in;
        auto *outPtr = reinterpret_cast<char *>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr); // fresh state per byte
        // One byte must fill all four output bytes; an error or a shorter result counts as no
        // character.
        if (::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0)
            table[b] = kNone;
        else
            table[b] = char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
    }
    ::iconv_close(cd);
    return table;
}

using ByteTable = std::array<std::uint8_t, 256>;

// For every byte of `from`, the byte of `to` with the same character.
ByteTable Bridge(const UnicodeTable &from, const UnicodeTable &to)
{
    ByteTable table{};
    for (std::size_t b = 0; b < 256; ++b) {
        // An undefined byte is not searched for, or it would match an undefined byte of the other
        // page. For a defined one the position found is the target byte: é is 0x82 in the OEM page
        // and 0xE9 in the ANSI page.
        const auto hit = from[b] == kNone ? to.end() : std::find(to.begin(), to.end(), from[b]);
        table[b] = hit == to.end() ? kCodePageSubstitute : static_cast<std::uint8_t>(hit - to.begin());
    }
    return table;
}

struct CodePageTables {
    ByteTable oemToAnsi;
    ByteTable ansiToOem;
    UnicodeTable ansiUnicode;
};

const CodePageTables &Tables()
{
    // A static local is built once even when several threads arrive together. If a converter is
    // missing, the exception leaves it unbuilt and the next call tries again.
    static const CodePageTables tables = [] {
        const UnicodeTable ansi = DecodeCodePage(kAnsiCodePage);
        const UnicodeTable oem = DecodeCodePage(kOemCodePage);
        CodePageTables t{Bridge(oem, ansi), Bridge(ansi, oem), ansi};
        // Must come after both Bridge calls, which need kNone to tell undefined bytes from a real
        // question mark.
        std::replace(t.ansiUnicode.begin(), t.ansiUnicode.end(), kNone, char32_t{kCodePageSubstitute});
        return t;
    }();
    return tables;
}

} // namespace

std::uint8_t ConvertOemToAnsi(std::uint8_t oem)
{
    return Tables().oemToAnsi[oem];
}

std::uint8_t ConvertAnsiToOem(std::uint8_t ansi)
{
    return Tables().ansiToOem[ansi];
}

char32_t AnsiToUnicode(std::uint8_t ansi)
{
    return Tables().ansiUnicode[ansi];
}

std::optional<std::uint8_t> UnicodeToAnsi(char32_t ch)
{
    const auto &unicodeOfAnsi = Tables().ansiUnicode;
    // The page's undefined codes read as the substitute; the search meets
    // the real one first.
    const auto it = std::find(unicodeOfAnsi.begin(), unicodeOfAnsi.end(), ch);
    if (it == unicodeOfAnsi.end())
        return std::nullopt;
    return static_cast<std::uint8_t>(it - unicodeOfAnsi.begin());
}

} // namespace quorvane
