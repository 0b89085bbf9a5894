#pragma once
// Texts of the offset column: the row's first offset in hex, decimal or
// octal, padded so that every row's text has the column's width.
#include <string>

namespace quorvane {

enum class TOffsetDisplayStyle : unsigned char { odHex, odDec, odOctal, odNone };
using enum TOffsetDisplayStyle;

// The text with Fill put in front until it is at least Length characters.
[[nodiscard]] std::string PadLeft(char fill, std::string text, int length);

// Octal digits of a non-negative value with one "0" in front: 8 gives "010".
[[nodiscard]] std::string IntToOct(int value);

// Width of the offset column in characters, for the offset of the last row.
[[nodiscard]] int OffsetColumnChars(TOffsetDisplayStyle style, int lastRowOffset);

// Text of the offset column for a row at RowOffset, in a column that is
// OffsetChars characters wide.
[[nodiscard]] std::string OffsetText(TOffsetDisplayStyle style, char separator, int offsetChars,
                                     int rowOffset);

// What column 0 shows for the empty document.
[[nodiscard]] std::string EmptyDocumentOffsetText(TOffsetDisplayStyle style, char separator);

} // namespace quorvane
