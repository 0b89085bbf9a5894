// Start-up and the end of a window that was told to go: the temporary
// folder's problems said at once, the edits of windows that died offered
// back, and a close on a termination signal that keeps the edits for that.
#include "shell/main_window.h"

#include "hexeditor/hex_editor.h"
#include "platform/error_box.h"
#include "platform/posix/document_folder.h"
#include "platform/status_bar.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace quorvane {

namespace {

// Cancel, or closing the box, leaves the decision to the next start.
const std::vector<Answer> kRecoveryAnswers{Answer::Recover, Answer::Discard, Answer::Cancel};

} // namespace

bool TForm1::StartUp()
{
    // Without a temporary file the window still comes up; Open then says
    // the same again.
    const std::string &problem = He->Document().TempFolderProblem();
    if (!problem.empty()) {
        m_dialogs->ShowMessage(this, MessageKind::Error, QString::fromStdString(problem));
        return false;
    }
    std::vector<Leftover> leftovers = DocumentFolder::Locate().CollectLeftovers();
    // One window holds one document: after a recovery the others wait for
    // the next start.
    return std::any_of(leftovers.begin(), leftovers.end(), [this](Leftover &leftover) {
        return OfferLeftover(leftover);
    });
}

bool TForm1::OfferLeftover(Leftover &leftover)
{
    const QString name = leftover.record.imagePath.empty() ? QStringLiteral("Untitled")
                                                           : QFile::decodeName(leftover.record.imagePath.c_str());
    const QString date =
        QDateTime::fromSecsSinceEpoch(leftover.editTime).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const Answer answer =
        m_dialogs->Ask(this, QStringLiteral("Recover the unsaved edits of %1 from %2?").arg(name, date), kRecoveryAnswers);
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
    m_imagePath = leftover.record.imagePath;
    // What is on disk is not what the document holds, so nothing is known
    // of the file to compare with later.
    if (!leftover.record.imagePath.empty())
        DocumentMatchesFile(name, std::nullopt);
    Status->SetPanelText(0, name);
    Status->SetPanelText(1, QStringLiteral("%1bytes").arg(size));
    return true;
}

void TForm1::CloseForSignal()
{
    m_closingForSignal = true;
    He->Document().KeepForRecovery();
    CloseWithoutQuestion();
}

} // namespace quorvane
