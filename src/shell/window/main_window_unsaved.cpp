// Nothing the user typed is lost without a word: the question before a
// modified document is closed or replaced, a close that skips it on purpose,
// and the question before a file changed by someone else is overwritten.
#include "shell/window/main_window.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/error_box.h"
#include "shell/window/main_window_shortcuts.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>

namespace quorvane {

namespace {

QString DisplayName(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
}

bool SameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.absoluteFilePath() == second.absoluteFilePath())
        return true;
    const QString canonical = first.canonicalFilePath();
    return !canonical.isEmpty() && canonical == second.canonicalFilePath();
}

} // namespace

bool TForm1::ConfirmDiscardChanges()
{
    if (!He->Modified())
        return true;
    const Answer answer =
        m_dialogs->Ask(this, QStringLiteral("Save changes to %1?").arg(DisplayName(m_documentPath)),
                       {Answer::Save, Answer::Discard, Answer::Cancel});
    switch (answer) {
    case Answer::Save: return SaveDocument();
    case Answer::Discard: return true;
    default: return false;
    }
}

void TForm1::CloseWithoutQuestion()
{
    m_closeWithoutQuestion = true;
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool mayClose = m_closeWithoutQuestion;
    if (!mayClose)
        Guarded([&] { mayClose = ConfirmDiscardChanges(); });
    // A close without question asked while the question was up (a signal)
    // cannot start a close of its own inside this one: it ends this one.
    if (mayClose || m_closeWithoutQuestion)
        event->accept();
    else
        event->ignore();
}

bool TForm1::OpenFileAfterQuestion(const QString &fileName, const QByteArray &nativeName)
{
    bool confirmed = false;
    Guarded([&] { confirmed = ConfirmDiscardChanges(); });
    return confirmed && OpenFile(fileName, nativeName);
}

void TForm1::DocumentMatchesFile(const QString &fileName, std::optional<FileIdentity> identity)
{
    m_documentPath = fileName;
    m_documentIdentity = identity;
}

bool TForm1::MayOverwrite(const QString &fileName)
{
    if (m_documentPath.isEmpty() || !m_documentIdentity || !SameFile(fileName, m_documentPath))
        return true;
    if (!FileChangedSince(QFile::encodeName(fileName).toStdString(), *m_documentIdentity))
        return true;
    return m_dialogs->Ask(this,
                          QStringLiteral("%1 changed on disk since it was read.\nOverwrite it with the document?")
                              .arg(DisplayName(fileName)),
                          {Answer::Yes, Answer::No}) == Answer::Yes;
}

void TForm1::CreateShortcuts()
{
    // Shortcuts of the window, not of the editor: they work wherever the
    // focus is, and the editor's own keys never see them.
    for (const WindowShortcut &row : WindowShortcuts()) {
        auto *shortcut = new QShortcut(row.keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, &row] { Guarded([this, &row] { row.run(*this); }); });
    }
    SpeedButton2->setToolTip(QStringLiteral("Open (Ctrl+O)"));
    SpeedButton3->setToolTip(QStringLiteral("Save (Ctrl+S)"));
}

} // namespace quorvane
