#include "shell/window/main_window_fields_dialog.h"

#include "shell/fields/number_text.h"

#include <QAbstractTableModel>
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

namespace {

enum Column { kId, kAddress, kLength, kDescription, kColumnCount };

// What the sort compares: numbers as numbers, descriptions as text.
constexpr int kSortRole = Qt::UserRole;

} // namespace

class FieldTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetFields(std::vector<ListedField> fields, std::vector<std::string> descriptions)
    {
        beginResetModel();
        m_fields = std::move(fields);
        m_descriptions.clear();
        m_descriptions.reserve(m_fields.size());
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            m_descriptions.push_back(i < descriptions.size() ? QString::fromStdString(descriptions[i]) : QString());
        endResetModel();
    }
    [[nodiscard]] const ListedField &Field(int row) const { return m_fields.at(static_cast<std::size_t>(row)); }
    [[nodiscard]] const QString &Description(int row) const { return m_descriptions.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const ListedField &field = Field(index.row());
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case kId:
                return field.id;
            case kAddress:
                return QString::fromStdString(HexText(static_cast<std::uint32_t>(field.dataOffset), 4));
            case kLength:
                return QString::fromStdString(HexText(static_cast<std::uint32_t>(field.length), 2));
            default:
                return Description(index.row());
            }
        }
        if (role == kSortRole) {
            switch (index.column()) {
            case kId:
                return field.id;
            case kAddress:
                return field.dataOffset;
            case kLength:
                return field.length;
            default:
                return Description(index.row());
            }
        }
        if (role == Qt::ToolTipRole && index.column() == kLength && field.presentLength < field.length)
            return QStringLiteral("Only %1 of %2 data bytes lie inside the image").arg(field.presentLength).arg(field.length);
        if (role == Qt::TextAlignmentRole && index.column() != kDescription)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        static const char *const kNames[] = {"Id", "Address", "Length", "Description"};
        static const char *const kTips[] = {"Field number, decimal", "Data address, hexadecimal",
                                            "Data length, hexadecimal", "From infos.ini"};
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(kNames[section]);
        if (role == Qt::ToolTipRole)
            return QString::fromLatin1(kTips[section]);
        return {};
    }

private:
    std::vector<ListedField> m_fields;
    std::vector<QString> m_descriptions;
};

// Every typed word must fit the row: as the start of its id in decimal, as
// its id written with a hex prefix ("$FB", "0xFB"), or as part of its
// description regardless of case.
class FieldFilterModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetWords(const QString &text)
    {
        m_words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        const auto &model = static_cast<const FieldTableModel &>(*sourceModel());
        const ListedField &field = model.Field(sourceRow);
        const QString id = QString::number(field.id);
        return std::ranges::all_of(m_words, [&](const QString &word) {
            if (id.startsWith(word) || model.Description(sourceRow).contains(word, Qt::CaseInsensitive))
                return true;
            const bool prefixed = word.startsWith(QLatin1Char('$')) || word.startsWith(QLatin1Char('x'), Qt::CaseInsensitive) ||
                                  word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
            const std::optional<std::int32_t> number = TextToInt(word.toStdString());
            return prefixed && number && *number == field.id;
        });
    }

private:
    QStringList m_words;
};

FieldsDialog::FieldsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FieldsDialog"));
    setWindowTitle(QStringLiteral("Fields"));
    resize(520, 420);

    m_model = new FieldTableModel(this);
    m_filter = new FieldFilterModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setSortRole(kSortRole);
    m_filter->setSortCaseSensitivity(Qt::CaseInsensitive);

    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    Filter->setAccessibleName(QStringLiteral("Filter"));
    Filter->setPlaceholderText(QStringLiteral("Id or a word of the description"));
    Filter->setClearButtonEnabled(true);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setAccessibleName(QStringLiteral("Fields"));
    Table->setModel(m_filter);
    Table->setSortingEnabled(true);
    Table->sortByColumn(kAddress, Qt::AscendingOrder);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    Table->verticalHeader()->hide();
    // Fixed row heights and column widths: measuring thousands of rows
    // would cost more than a frame.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    const int digit = Table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    Table->horizontalHeader()->resizeSection(kId, digit * 8);
    Table->horizontalHeader()->resizeSection(kAddress, digit * 11);
    Table->horizontalHeader()->resizeSection(kLength, digit * 9);
    Table->horizontalHeader()->setStretchLastSection(true);
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("Count"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Filter);
    layout->addWidget(Table, 1);
    layout->addWidget(Count);

    Filter->installEventFilter(this);
    connect(Filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_filter->SetWords(text);
        UpdateCount();
    });
    // Enter in the filter takes the highlighted row, else the first shown.
    connect(Filter, &QLineEdit::returnPressed, this, [this] {
        const QModelIndex current = Table->currentIndex();
        ActivateRow(current.isValid() ? current.row() : 0);
    });
    connect(Table, &QTableView::activated, this, [this](const QModelIndex &index) { ActivateRow(index.row()); });
}

FieldsDialog::~FieldsDialog() = default;

void FieldsDialog::SetFields(std::vector<ListedField> fields, std::vector<std::string> descriptions)
{
    m_model->SetFields(std::move(fields), std::move(descriptions));
    UpdateCount();
}

bool FieldsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Filter && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!Table->currentIndex().isValid() && VisibleRows() > 0) {
                Table->setCurrentIndex(m_filter->index(0, 0));
                return true;
            }
            QCoreApplication::sendEvent(Table, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FieldsDialog::Present()
{
    show();
    raise();
    activateWindow();
    Filter->setFocus();
    Filter->selectAll();
}

int FieldsDialog::VisibleRows() const
{
    return m_filter->rowCount();
}

int FieldsDialog::IdAtRow(int row) const
{
    return m_model->Field(m_filter->mapToSource(m_filter->index(row, 0)).row()).id;
}

void FieldsDialog::ActivateRow(int row)
{
    if (row < 0 || row >= VisibleRows())
        return;
    Table->setCurrentIndex(m_filter->index(row, 0));
    emit FieldActivated(IdAtRow(row));
}

void FieldsDialog::UpdateCount()
{
    const int all = m_model->rowCount();
    const int shown = VisibleRows();
    Count->setText(shown == all ? QStringLiteral("%1 fields").arg(all) : QStringLiteral("%1 of %2 fields").arg(shown).arg(all));
}

} // namespace quorvane
