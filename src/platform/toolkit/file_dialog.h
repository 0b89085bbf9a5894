#pragma once
// A file dialog as a window keeps it: a filter of "description|pattern"
// pairs, a default extension, options and the last chosen name. Execute asks
// through Dialogs, so the same settings serve the real dialog and tests.

#include "platform/toolkit/dialogs.h"

#include <QString>
#include <QStringList>

class QFileDialog;

namespace quorvane {

class FileDialog {
public:
    explicit FileDialog(FileDialogMode mode) : m_mode(mode) {}

    QString Filter;        // "BIN Files|*.bin|ALL Files|*.*"
    QString DefaultExt;    // "bin", without the dot
    QString FileName;      // the last chosen file, full path
    bool OverwritePrompt = false;
    bool HideReadOnly = false; // Qt's dialogs have no read-only box; kept for the record
    bool EnableSizing = true;

    [[nodiscard]] FileDialogMode Mode() const { return m_mode; }
    [[nodiscard]] FileDialogRequest Request() const;

    // True when the user chose a file; FileName then holds it.
    [[nodiscard]] bool Execute(Dialogs &dialogs, QWidget *parent);

private:
    FileDialogMode m_mode;
};

// "BIN Files|*.bin|ALL Files|*.*" -> {"BIN Files (*.bin)", "ALL Files (*)"}.
// "*.*" means every file, also those without a dot in their name.
[[nodiscard]] QStringList NameFiltersFromFilter(const QString &filter);

// Sets a Qt file dialog up from a request: mode, filters, suffix, overwrite
// question.
void ConfigureFileDialog(QFileDialog &dialog, const FileDialogRequest &request);

} // namespace quorvane
