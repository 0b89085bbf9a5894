#pragma once
// What one cell of the editor grid shows: its text and its two colours. The
// control draws exactly this; tests ask it directly, cell by cell.
#include <cstdint>
#include <string>

#include "hexeditor/view/grid_geometry.h"
#include "hexeditor/view/offset_text.h"
#include "platform/posix/color_value.h"

namespace quorvane {

// The colour set as painting sees it, with the two inverse column colours and
// the control's font colour. Values stay unresolved (system colours too).
struct CellColors {
    TColor offset = clBlack;
    TColor oddColumn = clBlue;
    TColor oddColumnInverse = InvertColor(clBlue);
    TColor evenColumn = clNavy;
    TColor evenColumnInverse = InvertColor(clNavy);
    TColor positionBackground = clMaroon;
    TColor positionText = clWhite;
    TColor background = clWindow;
    TColor changedText = clMaroon;
    TColor changedBackground = 0xA8FFFF;
    TColor font = clWindowText;
};

struct CellSettings {
    int bytesPerLine = 16;
    int nibblesPerColumn = 4;
    int offsetChars = 0;
    TOffsetDisplayStyle offsetDisplay = odHex;
    char offsetSeparator = ':';
    int swapNibbles = 0; // 0 or 1: which column of a nibble pair shows the high nibble
    CellColors colors;
};

// The document and cursor state a cell depends on, as the control keeps it.
class CellSource {
public:
    virtual ~CellSource() = default;
    [[nodiscard]] virtual int GetDataSize() = 0;
    // Makes the read window hold the row that begins at RowStart.
    virtual void EnsureCache(int rowStart) = 0;
    // A byte below the document size, from the read window.
    [[nodiscard]] virtual std::uint8_t CachedByte(int offset) = 0;
    [[nodiscard]] virtual bool IsByteChanged(int offset) = 0;
    [[nodiscard]] virtual bool IsSelected(int offset) = 0;
    // Lowest-numbered position marker set on the row, or -1.
    [[nodiscard]] virtual int MarkerOfLine(int row) = 0;
    // The character (a code of the ANSI code page) shown for a byte.
    [[nodiscard]] virtual unsigned char TranslateToAnsiChar(std::uint8_t value) = 0;
};

enum class CellFont : std::uint8_t {
    Grid,   // the grid canvas's font
    Marker, // "Arial" at 0.75 of the grid font's size
};

enum class CellKind : std::uint8_t { EmptyDocument, Offset, Marker, Separator, Byte, AfterEnd };

struct CellContent {
    std::string text; // codes of the ANSI code page
    TColor textColor = clBlack;
    TColor background = clWhite;
    CellFont font = CellFont::Grid;
    CellKind kind = CellKind::Byte;
};

// The marker digit's point size: 0.75 of the grid font's, halves to even.
[[nodiscard]] int MarkerFontSize(int gridFontSize);

[[nodiscard]] CellContent DecideCell(int col, int row, const CellSettings &settings, CellSource &source);

} // namespace quorvane
