#pragma once
// Find (Ctrl+F): hex bytes or text to look for in the document, and where
// the window says what the last search found. It stays open beside the
// window; the search itself is the window's.

#include "hexeditor/document/byte_search.h"
#include "hexeditor/document/char_translation.h"

#include "shell/window/main_window_note_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvane {

class FindDialog : public NoteDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget *parent);

    // The typed pattern, text read under `translation`; or why it is none.
    [[nodiscard]] PatternParse CurrentPattern(TTranslationType translation) const;
    [[nodiscard]] bool HasPattern() const;
    // Shows the dialog with its pattern selected for typing over.
    void Present();

    QLineEdit *Pattern = nullptr;
    QRadioButton *HexBytes = nullptr;
    QRadioButton *Text = nullptr;
    QCheckBox *IgnoreCase = nullptr;
    QPushButton *FindNext = nullptr;
    QPushButton *FindPrevious = nullptr;
    QPushButton *CloseButton = nullptr;

signals:
    void FindRequested(quorvane::SearchDirection direction);
};

} // namespace quorvane
