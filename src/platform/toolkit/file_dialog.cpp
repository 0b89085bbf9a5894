/*
 * Translates stored dialog settings into a request, has a Dialogs object ask the user, and keeps
 * the chosen name. Execute builds the request through Request, which converts the filter string;
 * ConfigureFileDialog later applies such a request to a Qt dialog.
 */
#include "platform/toolkit/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace quorvane {

QStringList NameFiltersFromFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Takes the parts two at a time; a last description without a pattern is dropped. "BIN
    // Files|*.bin;*.dat|Rest" gives just "BIN Files (*.bin *.dat)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Both texts go into one arg call, so a "%2" inside a description is not taken for a
        // placeholder.
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return result;
}

FileDialogRequest FileDialog::Request() const
{
    FileDialogRequest request;
    request.mode = m_mode;
    request.nameFilters = NameFiltersFromFilter(Filter);
    request.defaultSuffix = DefaultExt;
    request.initialFileName = FileName;
    request.overwritePrompt = OverwritePrompt && m_mode == FileDialogMode::Save;
    request.sizable = EnableSizing;
    return request;
}

bool FileDialog::Execute(Dialogs &dialogs, QWidget *parent)
{
    std::optional<QString> chosen = dialogs.ChooseFile(parent, Request());
    // Returns before FileName is touched, so a cancelled dialog keeps the earlier name, which the
    // next Request offers again.
    if (!chosen || chosen->isEmpty())
        return false;
    QString name = *chosen;
    // A name typed without an extension gets the default one, as the dialog
    // itself does; a name that already has one is left alone.
    if (!DefaultExt.isEmpty() && !QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QLatin1Char('.') + DefaultExt;
    FileName = name;
    return true;
}

void ConfigureFileDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    const bool save = request.mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.nameFilters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Qt's option is the negative one, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    dialog.setSizeGripEnabled(request.sizable);
    if (!request.initialFileName.isEmpty())
        dialog.selectFile(request.initialFileName);
}

} // namespace quorvane
