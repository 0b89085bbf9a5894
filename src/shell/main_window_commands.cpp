// The window's commands: Open, Save, Find Field, Extract, and the two editor
// hooks that keep the status bar current. The work itself is the core's;
// these only move its results into the controls.
#include "shell/main_window.h"

#include "hexeditor/hex_editor.h"
#include "platform/error_box.h"
#include "platform/posix/safe_file.h"
#include "platform/status_bar.h"
#include "shell/field_export.h"
#include "shell/field_report.h"
#include "shell/number_text.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace quorvane {

namespace {

const QString kOpenFirst = QStringLiteral("    Open first bin file....    ");

// The whole file, read before anything on the window changes.
std::string ReadWholeFile(const QString &fileName)
{
    const std::string name = fileName.toStdString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw CannotOpenFile(name, file.errorString().toStdString());
    // Offsets in the editor are 32-bit signed; a larger file cannot be a
    // document, and is refused before it is read into memory.
    if (file.size() > std::numeric_limits<std::int32_t>::max())
        throw CannotOpenFile(name, "The file is larger than 2 GB");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file.size()));
    char chunk[1 << 16];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            throw CannotOpenFile(name, file.errorString().toStdString());
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw CannotOpenFile(name, "The file is larger than 2 GB");
    }
    return bytes;
}

void AppendLines(QPlainTextEdit &memo, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        memo.appendPlainText(QString::fromStdString(line));
}

} // namespace

void TForm1::SpeedButton2Click()
{
    if (!Open.Execute(*m_dialogs, this))
        return;
    LoadFile(Open.FileName);
}

void TForm1::LoadFile(const QString &fileName)
{
    std::istringstream stream(ReadWholeFile(fileName));
    // The editor first: when it cannot take the file it shows an empty
    // document, and the image and the status bar are left as they were
    // rather than describing a file the editor does not show.
    He->LoadFromStream(stream);
    const std::string_view bytes = stream.view();
    const FillOutcome outcome = m_image.Fill(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    Status->SetPanelText(0, fileName);
    Status->SetPanelText(1, QStringLiteral("%1bytes").arg(bytes.size()));
    if (outcome == FillOutcome::Truncated) {
        m_dialogs->ShowMessage(this, MessageKind::Information,
                               QStringLiteral("The file is larger than %1 bytes. The editor shows all of it, "
                                              "but Find Field and Extract cover only its first %1 bytes.")
                                   .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(ImageCapacity)));
    }
}

void TForm1::SpeedButton3Click()
{
    if (!Save.Execute(*m_dialogs, this))
        return;
    // A failed save leaves the file as it was and says nothing, as the
    // editor reports only through its result.
    (void)He->SaveToFile(QFile::encodeName(Save.FileName).toStdString());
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
    const FieldReport report =
        BuildFieldReport(m_image.Bytes(), Edit1->text().toStdString(), InfosFileLookup(QFile::encodeName(m_infosFileName).toStdString()));
    if (report.outcome == FieldReportOutcome::ConversionError) {
        m_dialogs->Beep();
        AppendLines(*Memo1, report.lines);
        return;
    }
    Memo1->clear();
    AppendLines(*Memo1, report.lines);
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
        m_dialogs->ShowMessage(this, MessageKind::Information, kOpenFirst);
        return;
    }
    const FieldExport fields = ExportFields(m_image.Bytes(), [this](int id) { Bar1->setValue(id); });
    if (SaveDialog1.Execute(*m_dialogs, this)) {
        const QString &name = SaveDialog1.FileName;
        // Written beside the target and renamed over it: a failed export
        // never leaves a truncated file behind.
        const SafeWriteResult written =
            WriteFileSafely(QFile::encodeName(name).toStdString(), fields.FileBytes());
        if (!written)
            throw CannotCreateFile(name.toStdString(), written.errorText);
    }
    repaint();
    Bar1->setValue(0);
}

} // namespace quorvane
