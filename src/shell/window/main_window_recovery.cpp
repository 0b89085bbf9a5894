// Start-up and the end of a window that was told to go: the temporary
// folder's problems said at once, the edits of windows that died offered
// back, and a close on a termination signal that keeps the edits for that.
#include "shell/window/main_window.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/error_box.h"
#include "hexeditor/document/recovery.h"
#include "platform/posix/document_folder.h"
#include "platform/toolkit/status_bar.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace quorvane {

namespace {

// Cancel, or closing the box, leaves the decision to the next start.
const std::vector<Answer> kRecoveryAnswers{Answer::Recover, Answer::Discard, Answer::Cancel};

} // namespace

bool TForm1::StartUp(const std::function<bool()> &stop)
{
    // Without a temporary file the window still comes up; Open then says
    // the same again.
    const std::string &problem = He->Document().TempFolderProblem();
    if (!problem.empty()) {
        m_dialogs->ShowMessage(this, MessageKind::Error, QString::fromStdString(problem));
        return false;
    }
    // Said once: edits kept in the fallback are lost when the system
    // empties it, and leftovers in the state folder wait until it is mended.
    if (const std::string &notice = He->Document().TempFolderNotice(); !notice.empty())
        m_dialogs->ShowMessage(this, MessageKind::Information, QString::fromStdString(notice));
    // A signal while the note was up has closed the window already.
    const StopRequest stopped = [&] { return m_closingForSignal || (stop && stop()); };
    std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Searched(), stopped);
    // One window holds one document: after a recovery the others wait for
    // the next start, as they do once a signal closes the window.
    for (Leftover &leftover : leftovers) {
        if (m_closingForSignal)
            return false;
        if (OfferLeftover(leftover))
            return true;
    }
    return false;
}

QString TForm1::RecoveryQuestion(const Leftover &leftover)
{
    const QString date =
        QDateTime::fromSecsSinceEpoch(leftover.editTime).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!leftover.record)
        return QStringLiteral("Recover unsaved edits of an unknown file from %1?\n"
                              "What they were made to is not known; Save then asks for a name.")
            .arg(date);
    const QString name = leftover.record->imagePath.empty()
                             ? QStringLiteral("Untitled")
                             : QFile::decodeName(leftover.record->imagePath.c_str());
    QString text = QStringLiteral("Recover the unsaved edits of %1 from %2?").arg(name, date);
    switch (leftover.image) {
    case ImageOnDisk::Changed:
        text += QStringLiteral("\n%1 changed on disk since; saving over it asks first.").arg(name);
        break;
    case ImageOnDisk::Gone:
        text += QStringLiteral("\n%1 is no longer on disk.").arg(name);
        break;
    case ImageOnDisk::Unknown:
    case ImageOnDisk::Unchanged:
        break;
    }
    return text;
}

bool TForm1::OfferLeftover(Leftover &leftover)
{
    const Answer answer = m_dialogs->Ask(this, RecoveryQuestion(leftover), kRecoveryAnswers);
    if (answer == Answer::Discard) {
        DocumentFolder::RemoveDocument(leftover.documentPath);
        return false;
    }
    if (answer != Answer::Recover)
        return false;
    bool recovered = false;
    RunHandler(*m_dialogs, this, [&] {
        He->Recover(leftover);
        recovered = true;
    });
    if (!recovered)
        return false;
    // The image is what the recovered document holds, as after an Open.
    DocumentStore &document = He->Document();
    const std::int32_t size = document.GetDataSize();
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min(size, ImageCapacity + 1)));
    document.ReadBuffer(head.data(), 0, static_cast<std::int32_t>(head.size()));
    (void)m_image.Fill(head);
    ImageChanged();
    const std::string image = leftover.record ? leftover.record->imagePath : std::string();
    m_imagePath = image;
    const QString name = image.empty() ? QStringLiteral("Untitled") : QFile::decodeName(image.c_str());
    // The file on disk is compared with the state the record gives, so a
    // save over a file that changed since the edits were made asks first.
    DocumentMatchesFile(image.empty() ? QString() : name, leftover.record ? leftover.record->image : std::nullopt);
    if (!image.empty()) {
        Save.FileName = name;
        ProposeExportName(name);
    }
    Status->SetPanelText(0, name);
    Status->SetPanelText(1, QStringLiteral("%1bytes").arg(size));
    if (m_image.Outcome() == FillOutcome::Truncated)
        Memo1->appendPlainText(LargeFileText());
    return true;
}

void TForm1::ProtectionChanged()
{
    const std::string &problem = He->Document().ProtectionProblem();
    if (problem.empty())
        return;
    // Said after the edit that found it has ended: a box inside an edit
    // would run the event loop in its middle.
    QTimer::singleShot(0, this, [this, text = QString::fromStdString(problem)] {
        m_dialogs->ShowMessage(this, MessageKind::Error, text);
    });
}

void TForm1::CloseForSignal()
{
    m_closingForSignal = true;
    He->Document().KeepForRecovery();
    // Whoever sent the signal will not answer: a box that is up ends as
    // Cancel, and none comes up while the window goes.
    m_dialogs->DismissAll();
    CloseWithoutQuestion();
}

} // namespace quorvane
