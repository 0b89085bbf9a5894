#pragma once
// Our stand-in for the toolkit's grid control: a grid of cells with fixed
// columns and rows on the left and top, per-column widths, one row height,
// a current cell that the derived control may refuse (AcceptCell), and a
// paint loop that asks the derived control to paint each visible cell
// (PaintCell). It knows nothing of what the cells show.
#include <QAbstractScrollArea>
#include <QFont>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/toolkit/caret.h"
#include "platform/toolkit/grid_canvas.h"
#include "platform/posix/alt_numpad.h"
#include "platform/posix/color_value.h"
#include "platform/posix/shift_state.h"
#include "platform/posix/virtual_key.h"

namespace quorvane {

enum class TScrollStyle : unsigned char { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

enum class TBorderStyle : unsigned char { bsNone, bsSingle };
using enum TBorderStyle;

// What the grid tells PaintCell about a cell besides its place.
struct TGridDrawState {
    bool fixed = false;   // in a fixed column or row
    bool focused = false; // the current cell, while the grid has the focus
};

using TNotifyEvent = std::function<void(QObject *sender)>;
using TMouseEvent = std::function<void(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                       int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject *sender, Qt::KeyboardModifiers shift, int x, int y)>;
// Handled set to true stops the wheel's default action.
using TMouseWheelEvent = std::function<void(QObject *sender, Qt::KeyboardModifiers shift, int wheelDelta,
                                            QPoint mousePos, bool &handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(QObject *sender, Qt::KeyboardModifiers shift, QPoint mousePos, bool &handled)>;
// Key 0 after the handler means the key was used up.
using TKeyEvent = std::function<void(QObject *sender, vk::Code &key, ShiftState shift)>;
// One typed character of the ANSI code page; 0 after the handler drops it.
using TKeyPressEvent = std::function<void(QObject *sender, std::uint8_t &key)>;

class TCustomGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TCustomGrid(QWidget *parent = nullptr);
    ~TCustomGrid() override;

    // --- size of the grid -------------------------------------------------
    [[nodiscard]] int GridCols() const { return static_cast<int>(m_colWidths.size()); }
    void SetGridCols(int count);
    [[nodiscard]] int GridRows() const { return m_rowCount; }
    void SetGridRows(int count);
    [[nodiscard]] int FixedColumnCount() const { return m_fixedCols; }
    void SetFixedColumnCount(int count);
    [[nodiscard]] int FixedRowCount() const { return m_fixedRows; }
    void SetFixedRowCount(int count);
    [[nodiscard]] int ColWidth(int col) const { return m_colWidths.at(static_cast<std::size_t>(col)); }
    void SetColWidth(int col, int width);
    // All widths at once, one relayout; the column count follows the list.
    void SetColWidths(std::vector<int> widths);
    [[nodiscard]] int DefaultColWidth() const { return m_defaultColWidth; }
    // Gives every column this width, as the toolkit's grid does.
    void SetDefaultColWidth(int width);
    [[nodiscard]] int DefaultRowHeight() const { return m_rowHeight; }
    void SetDefaultRowHeight(int height);
    [[nodiscard]] int GridLineWidth() const { return m_lineWidth; }
    void SetGridLineWidth(int width);

    // --- the view ---------------------------------------------------------
    [[nodiscard]] int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    [[nodiscard]] int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);
    // Scrolling rows and columns that fit whole in the client area from the
    // first visible one on, never counting past the grid's end.
    [[nodiscard]] int VisibleRowCount() const;
    [[nodiscard]] int VisibleColCount() const;
    // The cell's rectangle in client pixels while the cell is at least
    // partly in view; a null rectangle otherwise.
    [[nodiscard]] QRect CellRect(int col, int row) const;
    // The cell under a client point, or {-1, -1} when there is none.
    [[nodiscard]] QPoint MouseCoord(QPoint point) const;

    // --- the current cell -------------------------------------------------
    [[nodiscard]] int CurrentCol() const { return m_currentCol; }
    [[nodiscard]] int CurrentRow() const { return m_currentRow; }
    void SetCurrentCol(int col) { FocusCell(col, m_currentRow, true); }
    void SetCurrentRow(int row) { FocusCell(m_currentCol, row, true); }
    // Asks AcceptCell and, when allowed, makes the cell current (scrolled
    // into view when Show) and repaints the old and the new current cell.
    // Cells outside the grid are ignored. True when the cell became current.
    bool FocusCell(int col, int row, bool show);

    // --- repainting -------------------------------------------------------
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    // Cells from (left, top) to (right, bottom), both included.
    void InvalidateCells(int left, int top, int right, int bottom);
    void Invalidate();
    // Paints what is marked before returning.
    void Repaint();

    // --- appearance -------------------------------------------------------
    [[nodiscard]] TColor Color() const { return m_color; }
    void SetColor(TColor color);
    [[nodiscard]] TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor color);
    [[nodiscard]] TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle style);
    [[nodiscard]] TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // The font cells are painted with; the derived control copies its own
    // font here when it lays out.
    [[nodiscard]] const QFont &CanvasFont() const { return m_canvasFont; }
    void SetCanvasFont(const QFont &font);

    [[nodiscard]] Caret &GridCaret() { return m_caret; }
    [[nodiscard]] const Caret &GridCaret() const { return m_caret; }

    // --- assistive technology (grid_accessible.h) ----------------------------
    // What the current cell stands for, read out by a screen reader; here
    // its column and row.
    [[nodiscard]] virtual QString AccessibleCellText();
    // The control's value as a number from 0 to AccessibleMaximum; here the
    // current row, which SetAccessibleValue makes current.
    [[nodiscard]] virtual int AccessibleValue();
    [[nodiscard]] virtual int AccessibleMaximum();
    virtual void SetAccessibleValue(int value);
    // Tells assistive technology that the current cell, or what it shows,
    // changed; a cell that became current is told by FocusCell itself.
    void NotifyAccessibleValue();

    // --- events of the control model --------------------------------------
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // --- dragging (custom_grid_input.cpp) -----------------------------------
    // A left press on a scrolling cell starts the drag state, which ends
    // with the button's release or the loss of the focus.
    [[nodiscard]] bool Dragging() const { return m_dragging; }
    // Runs every 60 ms while dragging.
    [[nodiscard]] const QTimer &DragScrollTimer() const { return m_dragScrollTimer; }
    // Tests take the steps themselves instead of waiting for the timer.
    void SetDragScrollInterval(int milliseconds) { m_dragScrollTimer.setInterval(milliseconds); }
    // One step of the timer: while the pointer is beyond the fully visible
    // cells, scrolls one row or column towards it and makes the cell along
    // the pointer at the view's edge current.
    void DragScrollStep();

protected:
    // Asked before any cell becomes current; the default allows every cell.
    virtual bool AcceptCell(int col, int row);
    // Paints one whole cell; the default fills it with the control colour.
    virtual void PaintCell(GridCanvas &canvas, int col, int row, const QRect &rect, TGridDrawState state);
    // After a scroll bar moved the view; the current cell stays.
    virtual void HandleScroll(Qt::Orientation orientation);

    // Input in the control model's terms (custom_grid_input.cpp). Keys are
    // position codes with the modifiers held at that moment, the key's own
    // press included; characters are single ANSI bytes.
    // Raises OnKeyDown, then handles the grid's own keys: Left one column
    // left, Ctrl+Left a page of columns left, Ctrl+Up and Ctrl+Down scroll
    // the view by a row. All others do nothing here.
    virtual void HandleKeyDown(vk::Code &key, ShiftState shift);
    // Raises OnKeyUp.
    virtual void HandleKeyUp(vk::Code &key, ShiftState shift);
    // A typed character: raises OnKeyPress.
    virtual void HandleChar(std::uint8_t ch);
    // The character typed as a code with Alt on the numeric keypad, as an
    // ANSI code; goes the way of any typed character here.
    virtual void HandleComposedChar(std::uint8_t ch) { HandleChar(ch); }
    // Takes the focus; a left press that is no double click makes a
    // scrolling cell under the pointer current and starts the drag state, a
    // left double click raises OnDblClick; then raises OnMouseDown. Shift
    // holds the buttons and, for the second press of a double click, Double.
    virtual void HandleMouseDown(Qt::MouseButton button, ShiftState shift, int x, int y);

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab and Shift+Tab are keys of the grid, not focus moves.
    bool focusNextPrevChild(bool next) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    // Paints the cells and the rest of the area inside Clip.
    void PaintGrid(QPainter &painter, const QRect &clip);

private:
    [[nodiscard]] int ColExtent(int col) const { return ColWidth(col) + m_lineWidth; }
    [[nodiscard]] int RowExtent() const { return m_rowHeight + m_lineWidth; }
    [[nodiscard]] int FixedWidth() const;
    [[nodiscard]] int FixedHeight() const;
    [[nodiscard]] int MaxTopRow() const;
    [[nodiscard]] int MaxLeftCol() const;
    [[nodiscard]] int RowsThatFit() const;
    struct Span {
        int index;
        int start; // pixel where the cell begins
    };
    // Fixed columns, then the scrolling ones from LeftCol to the client's edge.
    [[nodiscard]] std::vector<Span> ColumnsInView() const;
    [[nodiscard]] int ColumnLeft(int col) const; // -1 when not in view
    [[nodiscard]] int RowTop(int row) const;     // -1 when not in view
    void ScrollIntoView(int col, int row);
    void LayoutChanged();
    void UpdateScrollBars();

    std::vector<int> m_colWidths;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_rowHeight = 24;
    int m_lineWidth = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_currentCol = 1;
    int m_currentRow = 1;
    TColor m_color = clWindow;
    TColor m_fontColor = clWindowText;
    TScrollStyle m_scrollBars = ssBoth;
    TBorderStyle m_borderStyle = bsSingle;
    QFont m_canvasFont;
    CellImageCache m_cellImages;
    bool m_settingBars = false;
    Caret m_caret;

    // Input state (custom_grid_input.cpp).
    void InitInput();
    void MouseDown(QMouseEvent *event, bool doubleClick);
    // Makes the scrolling cell under Point current when it is in the client
    // area, not current yet and not the cell last asked for.
    void DragTo(QPoint point);
    void EndDrag();
    bool m_dragging = false;
    QPoint m_dragPoint;
    // The cell the drag last asked to make current; a refused cell stays
    // refused while the pointer rests on it.
    QPoint m_dragCell;
    QTimer m_dragScrollTimer;
    int m_wheelDelta = 0;
    AltNumpadComposer m_altNumpad;
};

} // namespace quorvane
