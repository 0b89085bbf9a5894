#pragma once
// A table of rows that each name a field, as the Fields list and the
// comparison show them: sortable by every column, narrowed by the words
// typed in the box above it, counted below it. Every typed word must fit a
// row: as the start of its id in decimal, as its id written with a hex
// prefix ("$FB", "0xFB"), or as part of the row's searchable text (its
// description) regardless of case. Up, Down and the page keys in the box
// move through the rows; Enter there takes the highlighted row, else the
// first shown, and Enter or a double click on a row takes it.

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QTableView;

namespace quorvane {

class FieldRowFilter;

// What the sort compares: numbers as numbers, texts as texts.
inline constexpr int kFieldSortRole = Qt::UserRole;

// The rows' model: besides a table's data, each row's field id and the text
// the words are looked for in.
class FieldRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    [[nodiscard]] virtual int IdOfRow(int row) const = 0;
    [[nodiscard]] virtual QString SearchTextOfRow(int row) const = 0;
};

class FieldTable : public QWidget {
    Q_OBJECT
public:
    // `count` words the count line from the rows shown and all rows.
    FieldTable(QWidget *parent, FieldRowsModel &model, std::function<QString(int shown, int all)> count);

    // The rows changed: the count follows.
    void RowsChanged();
    // Rows shown now, in their shown order.
    [[nodiscard]] int VisibleRows() const;
    [[nodiscard]] int IdAtRow(int row) const;
    // Activates the row shown at `row`, as Enter or a double click does.
    void ActivateRow(int row);
    // Gives the box the keyboard with its words selected for typing over.
    void FocusFilter();

    QLineEdit *Filter = nullptr;
    QTableView *Table = nullptr;
    QLabel *Count = nullptr;

signals:
    void FieldActivated(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FieldRowsModel &m_model;
    FieldRowFilter *m_filter = nullptr;
    std::function<QString(int, int)> m_count;
};

} // namespace quorvane
