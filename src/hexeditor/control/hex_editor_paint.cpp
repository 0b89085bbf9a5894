// Painting of THexEditor: what a cell shows is decided by DecideCell; here it
// is drawn with one fill-and-text call, and the cursor's row gets the caret
// and the twin-cell frame.
#include <QString>
#include <algorithm>
#include <array>
#include <exception>

#include "hexeditor/view/cell_content.h"
#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/grid_canvas.h"
#include "platform/posix/code_pages.h"

namespace quorvane {

namespace {

// The editor's document and cursor state as cell content asks for it.
class EditorCells : public CellSource {
public:
    explicit EditorCells(THexEditor &editor) : m_editor(editor), m_document(editor.Document()) {}

    int GetDataSize() override { return m_document.GetDataSize(); }
    void EnsureCache(int rowStart) override { m_document.EnsureCache(rowStart, m_editor.BytesPerLine()); }
    std::uint8_t CachedByte(int offset) override { return m_document.CachedByte(offset); }
    bool IsByteChanged(int offset) override { return m_editor.IsByteChanged(offset); }
    bool IsSelected(int offset) override { return m_editor.IsSelected(offset); }
    int MarkerOfLine(int row) override { return m_editor.MarkerOfLine(row); }
    unsigned char TranslateToAnsiChar(std::uint8_t value) override
    {
        return quorvane::TranslateToAnsiChar(value, m_editor.Translation(), m_editor.MaskWhiteSpaces(),
                                             static_cast<AnsiChar>(m_editor.MaskChar()));
    }

private:
    THexEditor &m_editor;
    DocumentStore &m_document;
};

// ANSI codes to the characters drawn for them, made once.
const std::array<QChar, 256> &AnsiCharacters()
{
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> characters{};
        for (int code = 0; code < 256; ++code)
            characters[static_cast<std::size_t>(code)] =
                QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<std::uint8_t>(code))));
        return characters;
    }();
    return table;
}

// The text of a cell as the characters drawn, without a heap allocation:
// cell texts are at most an offset's few characters long.
class AnsiText {
public:
    explicit AnsiText(const std::string &text)
        : m_size(static_cast<qsizetype>(std::min(text.size(), m_characters.size())))
    {
        const auto &table = AnsiCharacters();
        for (qsizetype i = 0; i < m_size; ++i)
            m_characters[static_cast<std::size_t>(i)] = table[static_cast<unsigned char>(text[static_cast<std::size_t>(i)])];
    }
    [[nodiscard]] QStringView View() const { return {m_characters.data(), m_size}; }

private:
    std::array<QChar, 32> m_characters;
    qsizetype m_size;
};

QFont MarkerFont(QFont font)
{
    font.setFamily(QStringLiteral("Arial"));
    if (font.pointSize() > 0)
        font.setPointSize(std::max(1, MarkerFontSize(font.pointSize())));
    else
        font.setPixelSize(std::max(1, MarkerFontSize(font.pixelSize())));
    return font;
}

} // namespace

void THexEditor::PaintCell(GridCanvas &canvas, int ACol, int ARow, const QRect &ARect, TGridDrawState)
{
    const CellSettings settings{
        .bytesPerLine = FBytesPerLine,
        .nibblesPerColumn = FNibblesPerColumn,
        .offsetChars = FOffsetChars,
        .offsetDisplay = FOffsetDisplay,
        .offsetSeparator = FOffsetSeparator,
        .swapNibbles = FSwapNibbles,
        .colors = {.offset = FColors->Offset(),
                   .oddColumn = FColors->OddColumn(),
                   .oddColumnInverse = FColors->OddColumnInverse(),
                   .evenColumn = FColors->EvenColumn(),
                   .evenColumnInverse = FColors->EvenColumnInverse(),
                   .positionBackground = FColors->PositionBackground(),
                   .positionText = FColors->PositionText(),
                   .background = FColors->Background(),
                   .changedText = FColors->ChangedText(),
                   .changedBackground = FColors->ChangedBackground(),
                   .font = FontColor()},
    };
    EditorCells cells(*this);
    CellContent cell;
    try {
        cell = DecideCell(ACol, ARow, settings, cells);
    } catch (const std::exception &) {
        // The temporary file could not be read: the cell stays blank rather
        // than show stale bytes, and painting goes on.
        cell = {" ", settings.colors.font, settings.colors.background, CellFont::Grid, CellKind::AfterEnd};
    }
    // Keeps the pane of the last painted byte cell, as the mapping does.
    if (cell.kind == CellKind::Byte)
        CellToOffset(ACol, ARow);

    const QPalette &colours = palette();
    const QColor text = ColorToRGB(cell.textColor, colours);
    const QColor background = ColorToRGB(cell.background, colours);
    if (cell.font == CellFont::Marker) {
        const QFont gridFont = canvas.Font();
        canvas.SetFont(MarkerFont(gridFont));
        canvas.TextRect(ARect, AnsiText(cell.text).View(), text, background);
        canvas.SetFont(gridFont);
    } else {
        canvas.TextRect(ARect, AnsiText(cell.text).View(), text, background);
    }

    if (cell.kind == CellKind::EmptyDocument && ACol == 2) {
        GridCaret().SetPos(ARect.topLeft());
        return;
    }
    if (cell.kind != CellKind::Byte || ARow != CurrentRow() || !hasFocus())
        return;
    if (ACol == CurrentCol()) {
        GridCaret().SetPos(ARect.topLeft());
    } else if (ACol == GetTwinColumn(CurrentCol())) {
        const QRect frame(ARect.left(), ARect.top(), FCharWidth, ARect.height());
        if (FFocusFrame)
            canvas.DrawFocusRect(frame);
        else
            canvas.FrameRect(frame, ColorToRGB(FColors->CursorFrame(), colours));
    }
}

} // namespace quorvane
