#pragma once
// Compare (Ctrl+K): this document, as edited, against another image. The
// field differences fill a field table (sortable, narrowed by typing, a row
// activated is Find Field for its id), one row per field that quorvane-cli
// diff reports for the same two images, the document as A; Copy all copies
// them as that command prints them. Below the table: how many bytes differ
// in how many ranges, and how the sizes differ. The dialog stays open beside
// the window; F6 and Shift+F6, here as in the window, ask the window for the
// next and the previous differing range. The comparing is the window's.

#include "hexeditor/document/byte_compare.h"
#include "platform/posix/file_identity.h"
#include "shell/fields/field_diff.h"
#include "shell/window/main_window_note_dialog.h"

#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quorvane {

class CompareTableModel;
class DocumentStore;
class FieldTable;

// What was compared last, to tell whether it still holds.
struct ComparedPair {
    // The other image as chosen, and as the system names it.
    QString otherPath;
    std::string otherNativePath;
    // Taken before the other file was read.
    std::optional<FileIdentity> otherIdentity;
    // The document's change count when it was read.
    std::uint64_t documentChange = 0;
    // The comparison ran to its end: what the dialog shows is of this pair.
    bool done = false;
};

// One field difference as the dialog shows it, its texts made from the two
// images' first bytes, which are not kept.
struct FieldDifferenceRow {
    FieldDifference difference;
    // From infos.ini (UTF-8).
    std::string description;
    // As quorvane-cli diff prints it.
    std::string line;
    // "ADDR 1238 LEN 03 DATA 0A1B2C" for each image that holds the field.
    std::string documentSide;
    std::string otherSide;
    // Field 0's IMEI digits in each image that holds it.
    std::string documentImei;
    std::string otherImei;
};

// A finished comparison as the dialog shows it.
struct ComparisonResult {
    std::vector<FieldDifferenceRow> rows;
    ByteDifferences bytes;
    std::int64_t documentSize = 0;
    std::int64_t otherSize = 0;
};

class CompareDialog : public NoteDialog {
    Q_OBJECT
public:
    // `document` is the editor's, whose edits make a shown comparison old.
    CompareDialog(QWidget *parent, DocumentStore &document, QWidget *documentView);
    ~CompareDialog() override;

    void ShowResult(ComparisonResult result);
    // Nothing compared (stopped, or the other image could not be read):
    // no row or count of an earlier comparison stays, as if it still held.
    void ShowNothing(const QString &why);
    // Shows the dialog on top, its filter box taking the typing.
    void Present();

    [[nodiscard]] int VisibleRows() const;
    [[nodiscard]] int IdAtRow(int row) const;
    void ActivateRow(int row);
    // Every field difference, ascending by id, one a line as quorvane-cli
    // diff prints them.
    [[nodiscard]] QString LinesText() const;

    ComparedPair Pair;

    QLabel *Against = nullptr;
    QLineEdit *Filter = nullptr;
    QTableView *Table = nullptr;
    QLabel *Count = nullptr;
    QLabel *Bytes = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *PreviousButton = nullptr;
    QPushButton *CopyAllButton = nullptr;
    QPushButton *CloseButton = nullptr;

signals:
    void FieldActivated(int id);
    void StepRequested(quorvane::SearchDirection direction);

protected:
    // The editor repaints after every edit and every new document: a shown
    // comparison the document has moved away from says so.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowAgainst();

    DocumentStore &m_document;
    // Compared, never called: events reach it while the editor goes.
    QPointer<QWidget> m_documentView;
    CompareTableModel *m_model = nullptr;
    FieldTable *m_table = nullptr;
};

// The bytes' line below the table: "5 bytes differ in 3 ranges. The other
// image is 16 bytes longer." ("No byte differs." for equal images).
[[nodiscard]] QString ByteDifferencesText(const ByteDifferences &bytes, std::int64_t documentSize,
                                          std::int64_t otherSize);

} // namespace quorvane
