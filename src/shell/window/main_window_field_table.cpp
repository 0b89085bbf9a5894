/*
 * Puts a sort and filter proxy between the caller's row model and a table view, with a box for
 * words above it and a count below. Typing splits the text into words, the proxy drops the rows
 * that do not fit, and the count is then worded anew. Rows passed to the public methods are shown
 * rows; they are mapped to the model's rows to read an id. The model is held by reference and must
 * outlive this widget's use of it, and whoever changes its rows must call RowsChanged, as the
 * count follows no signal of the model.
 */
#include "shell/window/main_window_field_table.h"

#include "shell/fields/number_text.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace quorvane {

// With no words every row is accepted, so an empty box shows the whole table.
class FieldRowFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetWords(const QString &text)
    {
        // Blanks before, after or between the words count for nothing: " 12  abc " gives "12" and
        // "abc".
        m_words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        // The cast holds because FieldTable sets the source once, to its FieldRowsModel.
        const auto &model = static_cast<const FieldRowsModel &>(*sourceModel());
        const int fieldId = model.IdOfRow(sourceRow);
        const QString id = QString::number(fieldId);
        const QString text = model.SearchTextOfRow(sourceRow);
        return std::ranges::all_of(m_words, [&](const QString &word) {
            if (id.startsWith(word) || text.contains(word, Qt::CaseInsensitive))
                return true;
            // A prefixed word must name the whole id: "$FB" fits 251 here, but not 4016 ($FB0). A
            // word without a prefix is held to the start of the decimal id instead, so "25" fits
            // 25 and 251.
            const bool prefixed = word.startsWith(QLatin1Char('$')) ||
                                  word.startsWith(QLatin1Char('x'), Qt::CaseInsensitive) ||
                                  word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
            const std::optional<std::int32_t> number = TextToInt(word.toStdString());
            return prefixed && number && *number == fieldId;
        });
    }

private:
    QStringList m_words;
};

// The last line below already calls `count` and asks the model for its rows, so both must be ready
// for use when they are passed in.
FieldTable::FieldTable(QWidget *parent, FieldRowsModel &model, std::function<QString(int shown, int all)> count)
    : QWidget(parent), m_model(model), m_count(std::move(count))
{
    m_filter = new FieldRowFilter(this);
    m_filter->setSourceModel(&m_model);
    m_filter->setSortRole(kFieldSortRole);
    m_filter->setSortCaseSensitivity(Qt::CaseInsensitive);

    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    Filter->setAccessibleName(QStringLiteral("Filter"));
    Filter->setClearButtonEnabled(true);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setModel(m_filter);
    Table->setSortingEnabled(true);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    Table->verticalHeader()->hide();
    // Fixed row heights: measuring thousands of rows would cost more than a
    // frame. Column widths are the owner's.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    Table->horizontalHeader()->setStretchLastSection(true);
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("Count"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Filter);
    layout->addWidget(Table, 1);
    layout->addWidget(Count);

    Filter->installEventFilter(this);
    // The words go to the proxy first, because RowsChanged counts the rows the proxy shows at that
    // moment.
    connect(Filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_filter->SetWords(text);
        RowsChanged();
    });
    connect(Filter, &QLineEdit::returnPressed, this, [this] {
        const QModelIndex current = Table->currentIndex();
        // In a table with no rows this asks for row 0, which ActivateRow ignores.
        ActivateRow(current.isValid() ? current.row() : 0);
    });
    connect(Table, &QTableView::activated, this, [this](const QModelIndex &index) { ActivateRow(index.row()); });
    RowsChanged();
}

void FieldTable::RowsChanged()
{
    Count->setText(m_count(VisibleRows(), m_model.rowCount()));
}

int FieldTable::VisibleRows() const
{
    return m_filter->rowCount();
}

int FieldTable::IdAtRow(int row) const
{
    // `row` must be from 0 to VisibleRows() - 1; it is checked in ActivateRow, not here.
    return m_model.IdOfRow(m_filter->mapToSource(m_filter->index(row, 0)).row());
}

void FieldTable::ActivateRow(int row)
{
    if (row < 0 || row >= VisibleRows())
        return;
    // The row becomes the current one before the signal goes out, so a receiver finds it
    // highlighted.
    Table->setCurrentIndex(m_filter->index(row, 0));
    emit FieldActivated(IdAtRow(row));
}

void FieldTable::FocusFilter()
{
    Filter->setFocus();
    Filter->selectAll();
}

bool FieldTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Filter && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The first movement key only highlights the first shown row. Passed on to the table,
            // it could move past that row.
            if (!Table->currentIndex().isValid() && VisibleRows() > 0) {
                Table->setCurrentIndex(m_filter->index(0, 0));
                return true;
            }
            // The table handles the key while the box keeps the focus, so typing can go on at
            // once. Returning true keeps the key from the box as well.
            QCoreApplication::sendEvent(Table, event);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvane
