// The window's commands: Open, Save, Find Field, Extract, and the two editor
// hooks that keep the status bar current. The work itself is the core's;
// these only move its results into the controls.
#include "shell/window/main_window.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/error_box.h"
#include "platform/posix/safe_file.h"
#include "platform/posix/same_file.h"
#include "platform/toolkit/status_bar.h"
#include "shell/fields/field_export.h"
#include "shell/fields/field_report.h"
#include "shell/fields/image_file.h"
#include "shell/window/main_window_progress.h"
#include "shell/fields/number_text.h"
#include "shell/fields/profile_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace quorvane {

namespace {

void AppendLines(QPlainTextEdit &memo, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        memo.appendPlainText(QString::fromStdString(line));
}

QString CapacityText()
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(ImageCapacity);
}

} // namespace

const QString &TForm1::OpenFirstText()
{
    static const QString text = QStringLiteral("    Open first bin file....    ");
    return text;
}

void TForm1::SpeedButton2Click()
{
    if (!ConfirmDiscardChanges())
        return;
    if (!Open.Execute(*m_dialogs, this))
        return;
    LoadFile(Open.FileName);
}

void TForm1::LoadFile(const QString &fileName, const QByteArray &nativeName)
{
    const std::string name = fileName.toStdString();
    const std::string path = (nativeName.isEmpty() ? QFile::encodeName(fileName) : nativeName).toStdString();
    // Taken before the read, so a change while reading shows as a change.
    const std::optional<FileIdentity> identity = IdentityOfFile(path);
    ImageFile file;
    if (!file.Open(path))
        throw CannotOpenFile(name, file.ErrorText());
    if (file.Size() > kMaxDocumentFileSize)
        throw CannotOpenFile(name, ImageFile::TooLargeText(file.Size()));
    // The editor shows the file at once and copies it into a temporary file
    // of its own behind the view (a small one whole, at once). A copy that
    // fails at once keeps the previous document, and the image and the
    // status bar stay as they were too, so all of them go on describing the
    // last good Open; one that fails later (the file changed on disk while
    // it was copied) drops the document, see FillFailed.
    try {
        const MainWindowProgress progress(He->Document(), *Bar1);
        He->OpenFromFile(file.Handle(), path);
    } catch (const LoadCancelled &) {
        return;
    } catch (const SourceBeingWritten &) {
        throw CannotOpenFile(name, ImageFile::BeingWrittenText());
    } catch (const SourceChanged &) {
        throw CannotOpenFile(name, ImageFile::ChangedText());
    } catch (const std::length_error &) {
        throw CannotOpenFile(name, ImageFile::GrewTooLargeText());
    } catch (const std::system_error &error) {
        throw CannotOpenFile(name, error.code().message());
    }
    // The image takes its bytes from the editor's copy: both copies hold
    // the same bytes, read straight into memory sized to them.
    DocumentStore &document = He->Document();
    m_imagePath = path;
    m_openedName = fileName;
    const std::int32_t size = document.GetDataSize();
    const auto head = static_cast<std::int32_t>(std::min(size, ImageCapacity));
    MemoryImage image;
    try {
        document.ReadBuffer(image.Allocate(static_cast<std::size_t>(head), size > ImageCapacity), 0, head);
    } catch (const SourceChanged &) {
        // Already changed: FillFailed follows and says it.
        return;
    }
    m_image = std::move(image);
    ImageChanged();
    Status->SetPanelText(0, fileName);
    Status->SetPanelText(1, QStringLiteral("%1bytes").arg(size));
    DocumentMatchesFile(fileName, identity);
    // Save proposes the open file's name in its folder, Extract its export.
    Save.FileName = fileName;
    ProposeExportName(fileName);
    // A line to read, not a box to click at every open of a large file;
    // Find Field and Extract say it again where it changes their answer.
    if (m_image.Outcome() == FillOutcome::Truncated)
        Memo1->appendPlainText(LargeFileText());
}

void TForm1::FillFailed()
{
    // What was shown and what the document holds came from the file as it
    // was when opened; the rest of that version is gone from the disk, so
    // the document cannot be completed and is dropped, with the image made
    // from it. It had no edits: the first edit completes the copy.
    He->CreateEmptyFile("Untitled");
    m_image = MemoryImage();
    ImageChanged();
    m_imagePath.clear();
    DocumentMatchesFile(QString(), std::nullopt);
    Status->SetPanelText(0, QStringLiteral("File:"));
    Status->SetPanelText(1, QStringLiteral("Size"));
    m_dialogs->ShowMessage(this, MessageKind::Error,
                           QStringLiteral("Cannot open file %1\n%2\nThe editor is empty again.")
                               .arg(m_openedName, QString::fromStdString(ImageFile::ChangedText())));
}

QString TForm1::LargeFileText()
{
    return QStringLiteral("The file is larger than %1 bytes. The editor shows all of it, "
                          "but Find Field and Extract cover only its first %1 bytes.")
        .arg(CapacityText());
}

QString TForm1::CoveredOnlyText(const QString &command)
{
    return QStringLiteral("%1 covered only the file's first %2 bytes.").arg(command, CapacityText());
}

void TForm1::ProposeExportName(const QString &imageName)
{
    const QFileInfo image(imageName);
    const std::string name = ExportFileName(QFile::encodeName(image.fileName()).toStdString());
    SaveDialog1.FileName = image.absoluteDir().filePath(QFile::decodeName(name.c_str()));
}

void TForm1::SpeedButton3Click()
{
    (void)SaveDocument();
}

bool TForm1::SaveDocument()
{
    if (!Save.Execute(*m_dialogs, this))
        return false;
    if (!MayOverwrite(Save.FileName))
        return false;
    const std::string target = QFile::encodeName(Save.FileName).toStdString();
    // A failed save leaves the file as it was. Saying nothing would look
    // like success, so the user is told which file and why.
    bool saved = false;
    {
        const MainWindowProgress progress(He->Document(), *Bar1);
        saved = He->SaveToFile(target);
    }
    if (!saved) {
        m_dialogs->ShowMessage(this, MessageKind::Error,
                               QStringLiteral("Cannot save file %1\n%2")
                                   .arg(Save.FileName, QString::fromStdString(He->Document().SaveErrorText())));
        return false;
    }
    DocumentMatchesFile(Save.FileName, IdentityOfFile(target));
    // The bytes are saved, but the user must learn what the replacement
    // could not keep (the owner, other hard links).
    QStringList notes;
    for (const std::string &note : He->Document().SaveNotes())
        notes.push_back(QString::fromStdString(note));
    if (!notes.isEmpty())
        m_dialogs->ShowMessage(this, MessageKind::Information,
                               QStringLiteral("Saved %1\n%2").arg(Save.FileName, notes.join(QLatin1Char('\n'))));
    return true;
}

void TForm1::HeClick()
{
    Status->SetPanelText(2, QStringLiteral("ADR 0x") + QString::fromStdString(HexText(
                                static_cast<std::uint32_t>(He->GetCursorPos()), 4)));
}

void TForm1::HeMouseUp()
{
    const std::int32_t start = He->SelStart();
    const std::int32_t end = He->SelEnd();
    const auto count = static_cast<std::uint32_t>(std::max(start, end) - std::min(start, end) + 1);
    Status->SetPanelText(3, QStringLiteral("Sel. 0x") + QString::fromStdString(HexText(count, 4)) +
                                QStringLiteral(" bytes"));
}

void TForm1::SpeedButton1Click()
{
    ReportField(Edit1->text());
}

void TForm1::ReportField(const QString &number)
{
    const std::string infos = QFile::encodeName(m_infosFileName).toStdString();
    // The report goes on without descriptions, as for a missing file, but
    // the user learns why they are missing.
    if (const ProfileFile file = ReadProfileFile(infos); !file.problem.empty()) {
        m_dialogs->ShowMessage(this, MessageKind::Information,
                               QStringLiteral("Field descriptions are not read from %1\n%2")
                                   .arg(m_infosFileName, QString::fromStdString(file.problem)));
    }
    const FieldReport report = BuildFieldReport(m_image.Bytes(), number.toStdString(), InfosFileLookup(infos));
    if (report.outcome == FieldReportOutcome::ConversionError) {
        m_dialogs->Beep();
        AppendLines(*Memo1, report.lines);
        return;
    }
    Memo1->clear();
    AppendLines(*Memo1, report.lines);
    // A field missing from the image may well be in the file beyond it.
    if (report.outcome == FieldReportOutcome::NotFound && m_image.Outcome() == FillOutcome::Truncated)
        Memo1->appendPlainText(CoveredOnlyText(QStringLiteral("Find Field")));
    if (report.outcome == FieldReportOutcome::Found) {
        // Either write raises for a record the document does not hold in
        // full; the report stays, and there is no repaint and no beep.
        He->SetSelStart(report.dataOffset);
        He->SetSelEnd(report.dataOffset + report.dataLength - 1);
        repaint();
    }
    m_dialogs->Beep();
}

void TForm1::SpeedButton4Click()
{
    repaint();
    if (m_image.ImageSize() == 0) {
        m_dialogs->ShowMessage(this, MessageKind::Information, OpenFirstText());
        return;
    }
    const FieldExport fields = ExportFields(m_image.Bytes(), [this](int id) { Bar1->setValue(id); });
    if (SaveDialog1.Execute(*m_dialogs, this)) {
        const QString &name = SaveDialog1.FileName;
        const std::string target = QFile::encodeName(name).toStdString();
        // The phone image itself, under any name, is never replaced by its
        // own field list.
        if (SameFile(target, m_imagePath) || SameFile(target, He->Document().Record().imagePath)) {
            Bar1->setValue(0);
            throw CannotCreateFile(name.toStdString(),
                                   "This is the open image; an export never replaces its own input.");
        }
        // Written beside the target and renamed over it: a failed export
        // never leaves a truncated file behind.
        const SafeWriteResult written = WriteFileSafely(target, fields.FileBytes());
        if (!written) {
            // The bar goes back to rest, as after a finished export.
            Bar1->setValue(0);
            throw CannotCreateFile(name.toStdString(), written.errorText);
        }
        if (m_image.Outcome() == FillOutcome::Truncated)
            Memo1->appendPlainText(CoveredOnlyText(QStringLiteral("Extract")));
    }
    repaint();
    Bar1->setValue(0);
}

} // namespace quorvane
