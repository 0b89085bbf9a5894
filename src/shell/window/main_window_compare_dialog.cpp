/*
 * Shows the outcome of a comparison: a table of the fields that differ, a sentence on the bytes
 * and a note, with buttons and keys that ask for the next or previous differing range. The dialog
 * compares nothing itself: its owner fills Pair, then passes a finished result to ShowResult, or
 * calls ShowNothing to empty the view. The rows live in a table model that answers for display,
 * filtering and sorting. Activated fields and requested steps leave as signals, which the owner
 * answers. An event filter on the document's view compares the document's change count with the
 * one in Pair and says in the note when the result has gone stale.
 */
#include "shell/window/main_window_compare_dialog.h"

#include "hexeditor/document/document_store.h"
#include "shell/fields/field_diff_text.h"
#include "shell/window/main_window_field_table.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The order is that of the columns on screen and of the name and tip arrays in headerData, so a
// new column goes before kColumnCount and into both arrays at the same place.
enum Column { kId, kDiffers, kDocument, kOther, kDescription, kColumnCount };

// Stands in the column of the side that lacks the field, so that a missing field is not taken for
// one with empty text.
const QString kNoField = QStringLiteral("\u2014");

QString Number(std::int64_t value)
{
    // The locale is fixed to match the English texts around it: 1234567 gives 1,234,567 whatever
    // the system's settings.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(value));
}

QString ByteCount(std::int64_t count)
{
    return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(Number(count));
}

} // namespace

// Holds the whole result, not only its rows, so that LinesText can read the printed lines from the
// same copy the table shows.
class CompareTableModel : public FieldRowsModel {
public:
    using FieldRowsModel::FieldRowsModel;

    void SetResult(ComparisonResult result)
    {
        // The reset must enclose the assignment: views and proxies drop their indexes into the old
        // rows here and ask for everything anew afterwards.
        beginResetModel();
        m_result = std::move(result);
        endResetModel();
    }
    void Clear() { SetResult({}); }

    [[nodiscard]] const FieldDifferenceRow &Row(int row) const
    {
        // The index is one of this model's own rows, not a position in the sorted or filtered
        // table; at() throws when it is out of range.
        return m_result.rows.at(static_cast<std::size_t>(row));
    }
    [[nodiscard]] int IdOfRow(int row) const override { return Row(row).difference.id; }
    // The words of what differs count as well as the description's: "data"
    // leaves the fields whose bytes differ.
    [[nodiscard]] QString SearchTextOfRow(int row) const override
    {
        return DiffersText(Row(row).difference) + QLatin1Char('\n') + QString::fromStdString(Row(row).description);
    }
    [[nodiscard]] const ComparisonResult &Result() const { return m_result; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : static_cast<int>(m_result.rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const FieldDifferenceRow &row = Row(index.row());
        const FieldDifference &d = row.difference;
        const int column = index.column();
        if (role == Qt::DisplayRole) {
            switch (column) {
            case kId:
                // Given as a number rather than text, so that under the sort role field 9 comes
                // before field 10.
                return d.id;
            case kDiffers:
                return DiffersText(d);
            case kDocument:
                return d.a ? QString::fromStdString(row.documentSide) : kNoField;
            case kOther:
                return d.b ? QString::fromStdString(row.otherSide) : kNoField;
            default:
                return QString::fromStdString(row.description);
            }
        }
        // The bytes may be wider than the column; field 0 adds its IMEI.
        if (role == Qt::ToolTipRole && (column == kDocument || column == kOther)) {
            const bool document = column == kDocument;
            // The side without the field shows only the dash, so it gets no tip.
            if (!(document ? d.a : d.b))
                return {};
            QString tip = QString::fromStdString(document ? row.documentSide : row.otherSide);
            if (d.id == 0)
                tip += QStringLiteral("\nIMEI: ") + QString::fromStdString(document ? row.documentImei : row.otherImei);
            return tip;
        }
        // The side columns sort by where the field's data lies, not by their text. A missing field
        // counts as -1, which puts such rows together ahead of offset 0 in ascending order.
        if (role == kFieldSortRole) {
            switch (column) {
            case kId:
                return d.id;
            case kDiffers:
                return DiffersText(d);
            case kDocument:
                return d.a ? d.a->dataOffset : -1;
            case kOther:
                return d.b ? d.b->dataOffset : -1;
            default:
                return QString::fromStdString(row.description);
            }
        }
        if (role == Qt::TextAlignmentRole && column == kId)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        // Both arrays are indexed by the column number, so their entries keep the order of Column.
        static const char *const kNames[] = {"Id", "Differs in", "This document", "Other image", "Description"};
        static const char *const kTips[] = {"Field number, decimal", "What differs, as quorvane-cli diff says it",
                                            "The field in this document as edited: data address, length and bytes",
                                            "The field in the other image", "From infos.ini"};
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(kNames[section]);
        if (role == Qt::ToolTipRole)
            return QString::fromLatin1(kTips[section]);
        return {};
    }

private:
    static QString DiffersText(const FieldDifference &d)
    {
        // A difference has at least one side. With either missing there are no parts to compare,
        // so DifferingParts is reached only when both are there.
        if (!d.b)
            return QStringLiteral("only in this document");
        if (!d.a)
            return QStringLiteral("only in the other image");
        return QString::fromStdString(DifferingParts(d));
    }

    ComparisonResult m_result;
};

// Builds the widgets once; later comparisons only change their contents. The document and its view
// are kept for the event filter, which needs the change count of the one and the paint events of
// the other.
CompareDialog::CompareDialog(QWidget *parent, DocumentStore &document, QWidget *documentView)
    : NoteDialog(parent, QStringLiteral("CompareDialog"), QStringLiteral("Compare")), m_document(document),
      m_documentView(documentView)
{
    resize(640, 440);
    Against = new QLabel(this);
    Against->setObjectName(QStringLiteral("Against"));
    Against->setWordWrap(true);
    Against->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Made before the table, which takes it by reference.
    m_model = new CompareTableModel(this);
    // Words the count from the rows left by the filter and the rows in all: 12 of 12 gives "12
    // fields differ.", 3 of 12 gives "3 shown; 12 fields differ."
    m_table = new FieldTable(this, *m_model, [](int shown, int all) {
        if (all == 0)
            return QStringLiteral("No field differs.");
        const QString fields =
            all == 1 ? QStringLiteral("1 field differs") : QStringLiteral("%1 fields differ").arg(all);
        return shown == all ? fields + QLatin1Char('.') : QStringLiteral("%1 shown; %2.").arg(shown).arg(fields);
    });
    // These point to the table's own widgets, not to further ones.
    Filter = m_table->Filter;
    Table = m_table->Table;
    Count = m_table->Count;
    Filter->setPlaceholderText(QStringLiteral("Id, what differs or a word of the description"));
    Table->sortByColumn(kId, Qt::AscendingOrder);
    // Widths are counted in digits of the table's font, so the columns grow with it.
    const int digit = Table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    Table->horizontalHeader()->resizeSection(kId, digit * 8);
    Table->horizontalHeader()->resizeSection(kDiffers, digit * 22);
    Table->horizontalHeader()->resizeSection(kDocument, digit * 26);
    Table->horizontalHeader()->resizeSection(kOther, digit * 26);

    Bytes = new QLabel(this);
    Bytes->setObjectName(QStringLiteral("Bytes"));
    Bytes->setWordWrap(true);
    Bytes->setTextInteractionFlags(Qt::TextSelectableByMouse);

    NextButton = new QPushButton(QStringLiteral("&Next range (F6)"), this);
    PreviousButton = new QPushButton(QStringLiteral("&Previous range (Shift+F6)"), this);
    CopyAllButton = new QPushButton(QStringLiteral("&Copy all"), this);
    CopyAllButton->setToolTip(QStringLiteral("Every field difference as quorvane-cli diff prints it"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    // In a dialog Qt lets Enter press an auto-default button; without these calls, Enter typed in
    // the filter could start a step or close the dialog.
    NextButton->setAutoDefault(false);
    PreviousButton->setAutoDefault(false);
    CopyAllButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NextButton);
    buttons->addWidget(PreviousButton);
    buttons->addStretch();
    buttons->addWidget(CopyAllButton);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Against);
    layout->addWidget(m_table, 1);
    layout->addWidget(Bytes);
    layout->addWidget(NoteLabel);
    layout->addLayout(buttons);

    connect(m_table, &FieldTable::FieldActivated, this, &CompareDialog::FieldActivated);
    connect(NextButton, &QPushButton::clicked, this, [this] { emit StepRequested(SearchDirection::Forward); });
    connect(PreviousButton, &QPushButton::clicked, this, [this] { emit StepRequested(SearchDirection::Backward); });
    connect(CopyAllButton, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(LinesText()); });
    // Hidden, not destroyed, so the result and Pair are still there when the dialog is shown
    // again.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::hide);
    // The window's keys for stepping work here too.
    auto *next = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(next, &QShortcut::activated, this, [this] { emit StepRequested(SearchDirection::Forward); });
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    connect(previous, &QShortcut::activated, this, [this] { emit StepRequested(SearchDirection::Backward); });

    if (m_documentView)
        m_documentView->installEventFilter(this);
    // Comes last, as it writes to the labels, the model and the table made above.
    ShowNothing({});
}

CompareDialog::~CompareDialog() = default;

void CompareDialog::ShowAgainst()
{
    // Reads Pair, so the owner sets the path there before it calls ShowResult or ShowNothing.
    Against->setText(Pair.otherPath.isEmpty()
                         ? QString()
                         : QStringLiteral("This document, as edited, against %1").arg(Pair.otherPath));
    Against->setToolTip(Pair.otherPath.isEmpty() ? QString() : QFileInfo(Pair.otherPath).fileName());
}

void CompareDialog::ShowResult(ComparisonResult result)
{
    ShowAgainst();
    // The sentence is made before the result is moved into the model on the next line; afterwards
    // its contents could not be relied on.
    Bytes->setText(ByteDifferencesText(result.bytes, result.documentSize, result.otherSize));
    m_model->SetResult(std::move(result));
    m_table->RowsChanged();
    SetNote({});
}

void CompareDialog::ShowNothing(const QString &why)
{
    ShowAgainst();
    m_model->Clear();
    m_table->RowsChanged();
    // Cleared after the table was told of the change: the count's words for no rows are "No field
    // differs.", which would be a finding where nothing has been compared.
    Count->clear();
    Bytes->clear();
    SetNote(why);
}

void CompareDialog::Present()
{
    // A dialog already open may lie behind other windows, so it is also raised and activated; the
    // focus then goes to the filter, ready for typing.
    show();
    raise();
    activateWindow();
    m_table->FocusFilter();
}

int CompareDialog::VisibleRows() const
{
    return m_table->VisibleRows();
}

int CompareDialog::IdAtRow(int row) const
{
    return m_table->IdAtRow(row);
}

void CompareDialog::ActivateRow(int row)
{
    m_table->ActivateRow(row);
}

QString CompareDialog::LinesText() const
{
    QString text;
    // Goes through the model's rows, so the text holds every difference in the order of the
    // comparison, whatever the table's filter and sorting.
    for (const FieldDifferenceRow &row : m_model->Result().rows)
        text += QString::fromStdString(row.line) + QLatin1Char('\n');
    return text;
}

bool CompareDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The check hangs on the view's painting, as an edit on show makes the view repaint. While
    // Pair.done is false no finished comparison stands that could be out of date, so nothing is
    // said.
    if (event->type() == QEvent::Paint && watched == m_documentView && Pair.done &&
        m_document.ChangeCount() != Pair.documentChange) {
        static const QString edited = QStringLiteral("The document changed since: F6 compares again.");
        // Painting is frequent, so the note is set only when it does not already say this.
        if (Note() != edited)
            SetNote(edited);
    }
    // The event is only watched: it goes on to the base class, and the view still paints.
    return NoteDialog::eventFilter(watched, event);
}

QString ByteDifferencesText(const ByteDifferences &bytes, std::int64_t documentSize, std::int64_t otherSize)
{
    // The verb and both nouns follow their own counts: 1 byte in 1 range gives "1 byte differs in
    // 1 range.", 1234 bytes in 3 ranges give "1,234 bytes differ in 3 ranges."
    QString text = bytes.bytes == 0
                       ? QStringLiteral("No byte differs.")
                       : QStringLiteral("%1 differ%2 in %3.")
                             .arg(ByteCount(bytes.bytes), bytes.bytes == 1 ? QStringLiteral("s") : QString(),
                                  bytes.ranges == 1 ? QStringLiteral("1 range")
                                                    : QStringLiteral("%1 ranges").arg(Number(bytes.ranges)));
    // The length is told apart from the differing bytes and from the other image's side: a
    // document of 100 bytes against 132 adds "The other image is 32 bytes longer." Equal sizes add
    // nothing.
    if (otherSize > documentSize)
        text += QStringLiteral(" The other image is %1 longer.").arg(ByteCount(otherSize - documentSize));
    else if (otherSize < documentSize)
        text += QStringLiteral(" The other image is %1 shorter.").arg(ByteCount(documentSize - otherSize));
    return text;
}

} // namespace quorvane
