#pragma once
// The data inspector (Ctrl+I): the bytes at the editor's cursor, or at the
// selection's first byte, as every number and text the core's inspector
// table reads from them. It stays open beside the window and follows the
// cursor: whenever the editor repaints (a cursor move, an edit, a new
// document), the dialog, while shown, reads the at most kInspectorBytes
// bytes it needs from the document as edited and shows them again. One
// switch picks the byte order of the integers and floats; the dialog, and
// with it the choice, lives as long as the window. Every value is a
// read-only line whose text can be selected and copied (Copy all takes the
// whole table), and the dialog widens to the longest value rather than
// cutting it. It opens without taking the keyboard from the editor.

#include "hexeditor/document/inspector_table.h"
#include "shell/window/main_window_note_dialog.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvane {

class TForm1;
class THexEditor;

class InspectorDialog : public NoteDialog {
    Q_OBJECT
public:
    InspectorDialog(QWidget *parent, THexEditor &editor);

    // Shows the dialog on top and the values at the cursor.
    void Present();
    // Reads the bytes at the cursor again and shows their values; nothing
    // while the dialog is hidden.
    void Follow();
    // Shows the values of `bytes`, the document's from `offset` on.
    void ShowBytes(std::int64_t offset, std::span<const std::uint8_t> bytes);
    [[nodiscard]] ByteOrder Order() const;
    // The value shown in the row of `key` ("int16", "imei"); empty when
    // there is no such row.
    [[nodiscard]] QString Value(std::string_view key) const;
    [[nodiscard]] QLineEdit *ValueField(std::string_view key) const;
    // Every row as "label<Tab>value", one a line, as Copy all copies them.
    [[nodiscard]] QString TableText() const;

    QRadioButton *LittleEndian = nullptr;
    QRadioButton *BigEndian = nullptr;
    QPushButton *CopyAllButton = nullptr;
    QPushButton *CloseButton = nullptr;

protected:
    // The editor's repaints tell the dialog that the cursor or the bytes
    // under it may have changed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowTable();
    // Widens the column of values to show all of `text`.
    void FitWidth(const QString &text);

    THexEditor &m_editor;
    // Compared, never called: events reach it while the editor is being
    // destroyed, when the editor is no longer one to ask.
    QPointer<QWidget> m_viewport;
    std::int64_t m_offset = 0;
    std::vector<std::uint8_t> m_bytes;
    std::vector<QLabel *> m_labels;
    std::vector<QLineEdit *> m_values;
    std::vector<std::string_view> m_keys;
    // The least width of the values' column so far.
    int m_valueWidth = 0;
};

// Ctrl+I: opens the window's inspector, made on first use.
void InspectorCommand(TForm1 &form);
// The window's inspector; none before the first Ctrl+I.
[[nodiscard]] InspectorDialog *InspectorBox(const TForm1 &form);

} // namespace quorvane
