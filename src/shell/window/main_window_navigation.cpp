// The window's ways into the document beyond Find Field: Find, Go to offset,
// the list of every field, the inspector and the comparison with another
// image (its work in main_window_compare.cpp). Each command is a keyboard
// shortcut (main_window_shortcuts.h) with a small dialog; the searching,
// reading of offsets, listing and comparing are the core's, and a field row
// ends in Find Field itself.
#include "shell/window/main_window.h"

#include "hexeditor/control/hex_editor.h"
#include "shell/fields/field_descriptions.h"
#include "shell/window/main_window_fields_dialog.h"
#include "shell/window/main_window_find_dialog.h"
#include "shell/window/main_window_goto_dialog.h"
#include "shell/window/main_window_progress.h"
#include "shell/fields/offset_entry.h"
#include "shell/fields/profile_reader.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>

namespace quorvane {

void TForm1::ImageChanged()
{
    m_fields = ListFields(m_image.Bytes());
    if (m_fieldsDialog && m_fieldsDialog->isVisible())
        RefreshFieldsDialog();
    // What the last search found was said of the previous document.
    if (m_findDialog)
        m_findDialog->SetNote({});
}

void TForm1::FindCommand()
{
    if (!m_findDialog) {
        m_findDialog = new FindDialog(this);
        connect(m_findDialog, &FindDialog::FindRequested, this,
                [this](SearchDirection direction) { Guarded([this, direction] { FindAgain(direction); }); });
    }
    m_findDialog->Present();
}

void TForm1::FindAgain(SearchDirection direction)
{
    // Without anything to look for, F3 asks for it first.
    if (!m_findDialog || !m_findDialog->HasPattern()) {
        FindCommand();
        return;
    }
    const PatternParse parse = m_findDialog->CurrentPattern(He->Translation());
    if (!parse.pattern) {
        m_findDialog->Present();
        m_findDialog->SetNote(QString::fromStdString(parse.error));
        m_dialogs->Beep();
        return;
    }
    DocumentStore &document = He->Document();
    const std::int64_t size = document.GetDataSize();
    // The document as edited: the temporary file, read a chunk at a time.
    const ByteReader read = [&document](std::uint8_t *buffer, std::int64_t pos, std::size_t count) {
        document.ReadBuffer(buffer, static_cast<std::int32_t>(pos), static_cast<std::int32_t>(count));
    };
    std::optional<SearchHit> hit;
    bool stopped = false;
    if (size > 0) {
        MainWindowProgress progress(*Bar1);
        SearchOptions options;
        options.progress = [&progress](std::int64_t done, std::int64_t total) { return progress.Report(done, total); };
        hit = FindFromCursor(read, size, *parse.pattern, He->GetCursorPos(), direction, options);
        stopped = progress.Cancelled();
    }
    if (stopped) {
        m_findDialog->SetNote(QStringLiteral("Search stopped."));
        return;
    }
    if (!hit) {
        m_findDialog->SetNote(QStringLiteral("Not found"));
        m_dialogs->Beep();
        return;
    }
    const auto start = static_cast<int>(hit->offset);
    He->SetSelStart(start);
    He->SetSelEnd(start + static_cast<int>(parse.pattern->Length()) - 1);
    HeClick();
    HeMouseUp();
    if (!hit->wrapped)
        m_findDialog->SetNote({});
    else if (direction == SearchDirection::Forward)
        m_findDialog->SetNote(QStringLiteral("Passed the end of the document; found from the start."));
    else
        m_findDialog->SetNote(QStringLiteral("Passed the start of the document; found from the end."));
}

void TForm1::GoToCommand()
{
    if (!m_goToDialog) {
        m_goToDialog = new GoToDialog(this);
        connect(m_goToDialog, &GoToDialog::GoRequested, this,
                [this](const QString &text) { Guarded([this, text] { GoToOffsetText(text); }); });
    }
    m_goToDialog->Present(He->GetDataSize());
}

void TForm1::GoToOffsetText(const QString &text)
{
    const OffsetEntry entry = ParseOffsetEntry(text.toStdString(), He->GetCursorPos(), He->GetDataSize());
    if (!entry.offset) {
        if (m_goToDialog)
            m_goToDialog->SetNote(QString::fromStdString(entry.error));
        m_dialogs->Beep();
        return;
    }
    He->GoToOffset(*entry.offset);
    // The status bar follows as after a click on that byte.
    HeClick();
    HeMouseUp();
    if (m_goToDialog)
        m_goToDialog->hide();
    He->setFocus();
}

void TForm1::FieldsCommand()
{
    if (m_image.ImageSize() == 0) {
        m_dialogs->ShowMessage(this, MessageKind::Information, OpenFirstText());
        return;
    }
    if (!m_fieldsDialog) {
        m_fieldsDialog = new FieldsDialog(this);
        connect(m_fieldsDialog, &FieldsDialog::FieldActivated, this,
                [this](int id) { Guarded([this, id] { FindFieldById(id); }); });
    }
    RefreshFieldsDialog();
    m_fieldsDialog->Present();
}

void TForm1::RefreshFieldsDialog()
{
    // Descriptions are read each time, as Find Field reads them: the file
    // may have been edited since.
    const ProfileFile infos = ReadProfileFile(QFile::encodeName(m_infosFileName).toStdString());
    m_fieldsDialog->SetFields(m_fields, DescribeFields(m_fields, infos.text.value_or(std::string())));
}

void TForm1::FindFieldById(int id)
{
    // Exactly Find Field with the id typed in decimal. The box shows the id
    // when it fits its four characters, so that the button repeats the
    // report; an id of five digits would be cut to another field's, so the
    // box is left empty and the memo alone names it.
    const QString number = QString::number(id);
    Edit1->setText(number.size() <= Edit1->maxLength() ? number : QString());
    ReportField(number);
}

} // namespace quorvane
