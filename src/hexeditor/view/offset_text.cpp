/*
 * Formats byte offsets as upper-case hex, decimal or octal text for a fixed-width column. The
 * caller first takes the width from OffsetColumnChars for the last row, then hands it to
 * OffsetText for a row. Both count the same extras, a two-character prefix for hex and octal plus
 * one separator, so a change to one must be made in the other.
 */
#include "hexeditor/view/offset_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quorvane {

namespace {

std::string Digits(int value, int base)
{
    // Base 8 is the longest case used here: the largest int needs 11 digits, so 16 characters
    // cannot overflow.
    char buffer[16];
    // A negative value is written as 0, so no minus sign can upset the width.
    auto result = std::to_chars(std::begin(buffer), std::end(buffer), std::max(value, 0), base);
    std::string text(buffer, result.ptr);
    std::ranges::transform(text, text.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return text;
}

} // namespace

std::string PadLeft(char fill, std::string text, int length)
{
    // A text that is already long enough is kept whole, never cut; a zero or negative length adds
    // nothing.
    if (std::ssize(text) < length)
        text.insert(text.begin(), static_cast<std::size_t>(length - std::ssize(text)), fill);
    return text;
}

std::string IntToOct(int value)
{
    // append, not operator+: GCC 12 warns falsely (-Wrestrict) on "0" + string at -O3.
    return std::string("0").append(Digits(value, 8));
}

int OffsetColumnChars(TOffsetDisplayStyle style, int lastRowOffset)
{
    switch (style) {
    case odHex:
        // The 3 is "0x" and the separator: a last offset of 0x1F0 gives 3 + 3 = 6, and row 0x10
        // then pads to "0x010" and the separator.
        return static_cast<int>(Digits(lastRowOffset, 16).size()) + 3;
    case odDec:
        return static_cast<int>(Digits(lastRowOffset, 10).size()) + 1;
    case odOctal:
        return static_cast<int>(IntToOct(lastRowOffset).size()) + 3;
    case odNone:
        break;
    }
    return 0;
}

std::string OffsetText(TOffsetDisplayStyle style, char separator, int offsetChars, int rowOffset)
{
    switch (style) {
    case odHex:
        return std::string("0x").append(PadLeft('0', Digits(rowOffset, 16), offsetChars - 3)) + separator;
    case odDec:
        return PadLeft(' ', Digits(rowOffset, 10), offsetChars - 1) + separator;
    case odOctal:
        return std::string("o ").append(PadLeft('0', IntToOct(rowOffset), offsetChars - 3)) + separator;
    case odNone:
        break;
    }
    return " ";
}

std::string EmptyDocumentOffsetText(TOffsetDisplayStyle style, char separator)
{
    switch (style) {
    case odHex:
        return std::string("0x0") + separator;
    case odDec:
        return std::string("0") + separator;
    case odOctal:
        return std::string("o 0") + separator;
    case odNone:
        break;
    }
    return "   ";
}

} // namespace quorvane
