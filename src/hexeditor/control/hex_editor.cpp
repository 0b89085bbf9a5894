#include "hexeditor/control/hex_editor.h"

#include <QCoreApplication>
#include <QTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <stdexcept>

namespace quorvane {

namespace {

// The control's own state event, posted to itself after a change; a type of
// its own, so that no other custom event is taken for it.
const QEvent::Type StateChangedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Shows the hourglass over the control and puts the previous shape back,
// whatever way the work ends.
class BusyCursor {
public:
    explicit BusyCursor(QWidget *widget) : m_widget(widget), m_previous(widget->cursor())
    {
        m_widget->setCursor(Qt::WaitCursor);
    }
    ~BusyCursor() { m_widget->setCursor(m_previous); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    QWidget *m_widget;
    QCursor m_previous;
};

} // namespace

THexEditor::THexEditor(QWidget *parent) : TCustomGrid(parent), FColors(std::make_unique<TColors>(this))
{
    FMarkers.fill(-1);

    FDocument.SetOnStateChanged([this] {
        if (OnStateChanged)
            OnStateChanged(this);
    });
    FDocument.SetStatePoster([this] { QCoreApplication::postEvent(this, new QEvent(StateChangedEvent)); });
    FDocument.SetDataSizeChangedHook([this] { DataSizeChangedView(); });
    FDocument.SetFillWait([this](const std::function<void()> &work) {
        BusyCursor busy(viewport());
        if (OnFillWait)
            OnFillWait(work);
        else
            work();
    });
    // Told after the event that found it (a paint, a read), never inside it.
    FDocument.SetOnFillFailed([this] {
        QTimer::singleShot(0, this, [this] {
            if (FDocument.FillFailed() && OnFillFailed)
                OnFillFailed(this);
        });
    });

    // The grid: no lines, no header row, every column its own width.
    SetDefaultColWidth(0);
    SetDefaultRowHeight(0);
    SetGridCols(Geometry().ColumnCount());
    SetGridRows(1);
    SetFixedRowCount(0);
    SetFixedColumnCount(2);
    SetGridLineWidth(0);

    // Appearance.
    SetColor(FColors->Background());
    QFont courier(QStringLiteral("Courier"));
    courier.setPointSize(12);
    courier.setStyleHint(QFont::TypeWriter);
    setFont(courier);
    SetBorderStyle(bsSingle);
    viewport()->setCursor(Qt::IBeamCursor);

    // A control made in code starts its empty document at once; there is no
    // stored form whose loading would start it later.
    CreateEmptyFile("Untitled");
}

THexEditor::~THexEditor() = default;

// --- document ------------------------------------------------------------------

bool THexEditor::LoadFromStream(std::istream &Stream)
{
    {
        // A failed load raises before anything changed: the previous
        // document, cursor and selection stay.
        BusyCursor busy(viewport());
        FDocument.LoadFromStream(Stream);
    }
    FSelecting = false;
    // The filter, which drops a selection on the move below, does not run
    // for an empty document; a selection left over would be reported for
    // bytes that no longer exist.
    if (GetDataSize() == 0)
        ClearSelection(false);
    FocusCell(2, 0, true);
    return true;
}

bool THexEditor::LoadFromFile(int fd, const std::string &imagePath)
{
    {
        BusyCursor busy(viewport());
        FDocument.LoadFromFile(fd, imagePath);
    }
    FSelecting = false;
    FocusCell(2, 0, true);
    return true;
}

bool THexEditor::OpenFromFile(int fd, const std::string &imagePath)
{
    FDocument.OpenFromFile(fd, imagePath);
    FSelecting = false;
    FocusCell(2, 0, true);
    ScheduleFill();
    return true;
}

void THexEditor::ScheduleFill(int delayMs)
{
    if (m_fillScheduled || !FDocument.Filling())
        return;
    m_fillScheduled = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_fillScheduled = false;
        // A load or save under way (its progress lets events run) takes
        // its turn; the steps go on after it.
        if (FDocument.Busy())
            ScheduleFill(10);
        else if (FDocument.FillStep())
            ScheduleFill();
    });
}

void THexEditor::Recover(Leftover &leftover)
{
    {
        BusyCursor busy(viewport());
        FDocument.Recover(leftover);
    }
    FSelecting = false;
    FocusCell(2, 0, true);
}

bool THexEditor::SaveToFile(const std::string &AFileName)
{
    bool saved = false;
    {
        BusyCursor busy(viewport());
        saved = FDocument.SaveToFile(AFileName);
    }
    Invalidate();
    return saved;
}

void THexEditor::CreateEmptyFile(const std::string &AName)
{
    FDocument.CreateEmptyFile(AName);
    ClearSelection(false);
    FocusCell(2, 0, true);
}

void THexEditor::NotifyStateChanged()
{
    FDocument.NotifyStateChanged();
}

bool THexEditor::IsByteChanged(int Pos) const
{
    return FDocument.IsByteChanged(Pos, IsInsertMode());
}

bool THexEditor::event(QEvent *event)
{
    if (event->type() == StateChangedEvent) {
        if (OnStateChanged)
            OnStateChanged(this);
        return true;
    }
    return TCustomGrid::event(event);
}

// --- layout ----------------------------------------------------------------------

int THexEditor::CellToOffset(int col, int row)
{
    const CellOffset at = Geometry().CellToOffset(col, row);
    FInCharPane = at.inCharPane;
    return at.offset;
}

int THexEditor::GetTwinColumn(int col, bool &inCharPane) const
{
    const TwinColumn twin = Geometry().GetTwinColumn(col);
    inCharPane = twin.inCharPane;
    return twin.col;
}

void THexEditor::DataSizeChanged()
{
    FDocument.DataSizeChanged();
}

void THexEditor::DataSizeChangedView()
{
    const GridGeometry geometry = Geometry();
    const int size = FDocument.GetDataSize();
    if (size >= 1) {
        SetGridRows(geometry.RowCount(size));
        SetGridCols(geometry.ColumnCount());
        SetFixedColumnCount(2);
    } else {
        SetFixedColumnCount(2);
        SetGridRows(1);
        SetGridCols(geometry.ColumnCount());
    }
    SetFixedRowCount(0);
    AdjustMetrics();
}

void THexEditor::AdjustMetrics()
{
    SetCanvasFont(font());
    const QFontMetrics metrics(font());
    FCharWidth = metrics.horizontalAdvance(QLatin1Char('w'));
    AdjustOffsetColumn();
    SetColWidths(Geometry().ColumnWidths(FCharWidth, FOffsetChars, FShowMarkerColumn));
    FCharHeight = metrics.height() + 2;
    SetDefaultRowHeight(FCharHeight);
}

void THexEditor::AdjustOffsetColumn()
{
    FOffsetChars = OffsetColumnChars(FOffsetDisplay, GetRowOffset(GridRows() - 1));
    if (GridCols() > 0)
        SetColWidth(0, FOffsetChars * std::max(FCharWidth, 0));
}

void THexEditor::SetBytesPerLine(int value)
{
    if (value < 1 || value > 256)
        throw std::invalid_argument("Invalid BytesPerLine argument");
    if (value == FBytesPerLine)
        return;
    // Intermediate layouts are never shown.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    const int selFirst = FSelFirst;
    const int selLast = FSelLast;
    const int selAnchor = FSelAnchor;
    const int cursor = CellToOffset(CurrentCol(), CurrentRow());
    const bool inCharPane = FInCharPane;
    FBytesPerLine = value;
    FHexCols = 2 * value;
    DataSizeChanged();
    const GridCell cell = OffsetToCell(cursor, inCharPane);
    FocusCell(cell.col, cell.row, true);
    FSelFirst = selFirst;
    FSelLast = selLast;
    FSelAnchor = selAnchor;
    setUpdatesEnabled(updates);
}

void THexEditor::SetBytesPerColumn(int value)
{
    if (value < 1 || 2 * value == FNibblesPerColumn)
        return;
    FNibblesPerColumn = 2 * value;
    AdjustMetrics();
    Invalidate();
}

void THexEditor::SetShowMarkerColumn(bool value)
{
    if (value == FShowMarkerColumn)
        return;
    FShowMarkerColumn = value;
    AdjustMetrics();
}

void THexEditor::changeEvent(QEvent *event)
{
    TCustomGrid::changeEvent(event);
    // A new font lays the grid out at once rather than at the next change
    // of the document's size.
    if (event->type() == QEvent::FontChange && FCharWidth != -1) {
        AdjustMetrics();
        // The caret is one cell in size.
        RebuildCaret();
    }
}

// --- appearance --------------------------------------------------------------------

void THexEditor::SetOffsetDisplay(TOffsetDisplayStyle value)
{
    if (value == FOffsetDisplay)
        return;
    FOffsetDisplay = value;
    AdjustOffsetColumn();
    Invalidate();
}

void THexEditor::SetOffsetSeparator(char value)
{
    if (value == FOffsetSeparator)
        return;
    FOffsetSeparator = value;
    Invalidate();
}

void THexEditor::SetCaretStyle(TCaretStyle value)
{
    if (value == FCaretStyle)
        return;
    FCaretStyle = value;
    RebuildCaret();
}

void THexEditor::RebuildCaret()
{
    if (!hasFocus())
        return;
    MakeCaret();
    GridCaret().SetPos(Caret::ParkingPosition);
    GridCaret().Show();
    Invalidate();
}

void THexEditor::SetFocusFrame(bool value)
{
    if (value == FFocusFrame)
        return;
    FFocusFrame = value;
    Invalidate();
}

void THexEditor::SetSwapNibbles(bool value)
{
    const int swap = value ? 1 : 0;
    if (swap == FSwapNibbles)
        return;
    FSwapNibbles = swap;
    Invalidate();
}

void THexEditor::SetMaskWhiteSpaces(bool value)
{
    if (value == FMaskWhiteSpaces)
        return;
    FMaskWhiteSpaces = value;
    Invalidate();
}

void THexEditor::SetMaskChar(char value)
{
    if (value == FMaskChar)
        return;
    FMaskChar = value;
    Invalidate();
}

void THexEditor::SetAutoCaretMode(bool value)
{
    FAutoCaretMode = value;
    if (value)
        SetCaretStyle(IsInsertMode() ? csLeftLine : csFull);
}

void THexEditor::SetTranslation(TTranslationType value)
{
    if (value == FTranslation)
        return;
    FTranslation = value;
    Invalidate();
}

void THexEditor::MakeCaret()
{
    Caret &caret = GridCaret();
    caret.Destroy();
    const int width = std::max(FCharWidth, 1);
    const int height = std::max(FCharHeight - 2, 1);
    FCaretBitmap = QImage(width, height, QImage::Format_RGB32);
    FCaretBitmap.fill(Qt::black);
    // Exclusive-or with white gives CursorFrame itself.
    const QColor fill = ColorToRGB(FColors->CursorFrame() ^ 0xFFFFFF, palette());
    QPainter painter(&FCaretBitmap);
    switch (FCaretStyle) {
    case csFull:
        painter.fillRect(0, 0, width, height, fill);
        break;
    case csLeftLine:
        painter.fillRect(0, 0, 2, height, fill);
        break;
    case csBottomLine:
        painter.fillRect(0, height - 2, width, 2, fill);
        break;
    }
    painter.end();
    caret.Create(FCaretBitmap);
}

void THexEditor::focusInEvent(QFocusEvent *event)
{
    TCustomGrid::focusInEvent(event);
    MakeCaret();
    GridCaret().SetPos(Caret::ParkingPosition);
    GridCaret().Show();
    // Painting the cursor cell puts the caret on it.
    Invalidate();
}

void THexEditor::focusOutEvent(QFocusEvent *event)
{
    TCustomGrid::focusOutEvent(event);
    GridCaret().Hide();
    GridCaret().Destroy();
    FSelecting = false;
    Invalidate();
}

} // namespace quorvane
