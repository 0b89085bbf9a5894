#pragma once
// Fields (Ctrl+L): every field of the image in a table of id, address,
// length and description, sortable by each column and narrowed by what is
// typed above it (the field table's rules). Activating a row asks the
// window to find that field.

#include "shell/fields/field_list.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTableView;

namespace quorvane {

class FieldTable;
class FieldTableModel;

class FieldsDialog : public QDialog {
    Q_OBJECT
public:
    explicit FieldsDialog(QWidget *parent);
    ~FieldsDialog() override;

    // The rows: one per field, with its description line (UTF-8).
    void SetFields(std::vector<ListedField> fields, std::vector<std::string> descriptions);
    void Present();
    // Rows shown now, in their shown order.
    [[nodiscard]] int VisibleRows() const;
    [[nodiscard]] int IdAtRow(int row) const;
    // Activates the row shown at `row`, as Enter or a double click does.
    void ActivateRow(int row);

    QLineEdit *Filter = nullptr;
    QTableView *Table = nullptr;
    QLabel *Count = nullptr;

signals:
    void FieldActivated(int id);

private:
    FieldTableModel *m_model = nullptr;
    FieldTable *m_table = nullptr;
};

} // namespace quorvane
