/*
 * Shows a list of fields in four columns and reports an activated row by its field id. SetFields
 * gives the rows to the model, which resets itself, and then has the inner table count them again.
 * Sorting and narrowing are done in that inner table, so the model keeps the order it was given,
 * and a row number passed to the dialog means a shown row. Filter, Table and Count point at the
 * inner table's own widgets.
 */
#include "shell/window/main_window_fields_dialog.h"

#include "shell/fields/number_text.h"
#include "shell/window/main_window_field_table.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The name and tip arrays in headerData follow this order, and kColumnCount must stay last to give
// the number of columns.
enum Column { kId, kAddress, kLength, kDescription, kColumnCount };

} // namespace

// Keeps two lists of equal length, fields and descriptions, matched by row. Shown text and sort
// values are answered under separate roles.
class FieldTableModel : public FieldRowsModel {
public:
    using FieldRowsModel::FieldRowsModel;

    void SetFields(std::vector<ListedField> fields, std::vector<std::string> descriptions)
    {
        // Both lists change between the begin and end of the reset, so the proxy and the view
        // never read new fields beside old descriptions.
        beginResetModel();
        m_fields = std::move(fields);
        m_descriptions.clear();
        m_descriptions.reserve(m_fields.size());
        // The loop runs over the fields, not the descriptions: for three fields and two
        // descriptions the third row gets an empty text, and surplus descriptions are dropped.
        // Description relies on this equal length.
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            m_descriptions.push_back(i < descriptions.size() ? QString::fromStdString(descriptions[i]) : QString());
        endResetModel();
    }
    // A row out of range throws std::out_of_range; -1 does too, as the cast makes it a huge index.
    [[nodiscard]] const ListedField &Field(int row) const { return m_fields.at(static_cast<std::size_t>(row)); }
    [[nodiscard]] const QString &Description(int row) const { return m_descriptions.at(static_cast<std::size_t>(row)); }
    [[nodiscard]] int IdOfRow(int row) const override { return Field(row).id; }
    // The id is left out because the row filter compares it by itself.
    [[nodiscard]] QString SearchTextOfRow(int row) const override { return Description(row); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: only the invalid root index has rows, and a cell has no children.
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
        // Plain numbers, because hexadecimal texts of unequal width compare wrongly: "100" comes
        // before "FF", though 256 is more than 255.
        if (role == kFieldSortRole) {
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
        // For a field cut off by the end of the image: a length of 10 with 4 bytes present reads
        // "Only 4 of 10 data bytes lie inside the image". A complete field gets no tip.
        if (role == Qt::ToolTipRole && index.column() == kLength && field.presentLength < field.length)
            return QStringLiteral("Only %1 of %2 data bytes lie inside the image")
                .arg(field.presentLength)
                .arg(field.length);
        if (role == Qt::TextAlignmentRole && index.column() != kDescription)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only the horizontal header has texts. Its `section` indexes the arrays directly, so it
        // must be below kColumnCount.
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

FieldsDialog::FieldsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FieldsDialog"));
    setWindowTitle(QStringLiteral("Fields"));
    resize(520, 420);

    // Made before the table, whose constructor already counts the model's rows.
    m_model = new FieldTableModel(this);
    // Seven rows all shown read "7 fields"; two of them left by the filter read "2 of 7 fields".
    m_table = new FieldTable(this, *m_model, [](int shown, int all) {
        return shown == all ? QStringLiteral("%1 fields").arg(all)
                            : QStringLiteral("%1 of %2 fields").arg(shown).arg(all);
    });
    Filter = m_table->Filter;
    Table = m_table->Table;
    Count = m_table->Count;
    Table->setAccessibleName(QStringLiteral("Fields"));
    Filter->setPlaceholderText(QStringLiteral("Id or a word of the description"));
    // The rows start in address order until the user sorts by another column.
    Table->sortByColumn(kAddress, Qt::AscendingOrder);
    // Widths are counted in digits to follow the font: at 7 pixels a digit the id column gets 56.
    // The description, as the last section, stretches over the rest.
    const int digit = Table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    Table->horizontalHeader()->resizeSection(kId, digit * 8);
    Table->horizontalHeader()->resizeSection(kAddress, digit * 11);
    Table->horizontalHeader()->resizeSection(kLength, digit * 9);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    // Signal to signal: the owner connects to the dialog and need not know the inner table.
    connect(m_table, &FieldTable::FieldActivated, this, &FieldsDialog::FieldActivated);
}

FieldsDialog::~FieldsDialog() = default;

void FieldsDialog::SetFields(std::vector<ListedField> fields, std::vector<std::string> descriptions)
{
    m_model->SetFields(std::move(fields), std::move(descriptions));
    // After the model has its new rows, as they are counted at once. Words still in the box narrow
    // the new rows too.
    m_table->RowsChanged();
}

void FieldsDialog::Present()
{
    // Also brings forward a dialog that is already open. The window is activated before the box
    // takes the focus, so that typing arrives there.
    show();
    raise();
    activateWindow();
    m_table->FocusFilter();
}

int FieldsDialog::VisibleRows() const
{
    return m_table->VisibleRows();
}

int FieldsDialog::IdAtRow(int row) const
{
    return m_table->IdAtRow(row);
}

void FieldsDialog::ActivateRow(int row)
{
    m_table->ActivateRow(row);
}

} // namespace quorvane
