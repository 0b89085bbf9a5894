// Compare (Ctrl+K) and the steps through its differing ranges (F6,
// Shift+F6): this document as edited against another image. The fields are
// compared as quorvane-cli diff compares two images, the document's side
// being its first bytes as Open would read them into the memory image (at
// most ImageCapacity); so an unedited document gives the same rows as
// `quorvane-cli diff DOCUMENT OTHER`. The bytes are compared whole, both
// read a chunk at a time under the progress bar, Esc stopping. A step reads
// the bytes as they are at that moment; before it, a comparison that no
// longer holds (the document edited, the other image changed on disk, the
// last one stopped) is made again, so the counts shown are always of the
// bytes stepped through.
#include "shell/window/main_window.h"

#include "hexeditor/control/hex_editor.h"
#include "hexeditor/document/byte_compare.h"
#include "platform/posix/file_stream.h"
#include "platform/toolkit/error_box.h"
#include "shell/fields/field_descriptions.h"
#include "shell/fields/field_diff_text.h"
#include "shell/fields/image_file.h"
#include "shell/fields/profile_reader.h"
#include "shell/window/main_window_compare_dialog.h"
#include "shell/window/main_window_progress.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>

namespace quorvane {

namespace {

// The other image opened for reading, with a reader over its bytes.
struct OtherImage {
    ImageFile file;
    std::unique_ptr<FileStream> stream;

    // Raises the error Open would give for the same file.
    void Open(const std::string &name, const std::string &path)
    {
        if (!file.Open(path))
            throw CannotOpenFile(name, file.ErrorText());
        const int fd = ::dup(file.Handle());
        if (fd < 0)
            throw CannotOpenFile(name, std::system_category().message(errno));
        stream = std::make_unique<FileStream>(fd);
    }
    [[nodiscard]] CompareSide Side() const
    {
        const FileStream &in = *stream;
        return {[&in](std::uint8_t *buffer, std::int64_t pos, std::size_t count) { in.ReadExact(buffer, pos, count); },
                file.Size()};
    }
};

CompareSide DocumentSide(DocumentStore &document)
{
    return {[&document](std::uint8_t *buffer, std::int64_t pos, std::size_t count) {
                document.ReadBuffer(buffer, static_cast<std::int32_t>(pos), static_cast<std::int32_t>(count));
            },
            document.GetDataSize()};
}

const QString kStopped = QStringLiteral("Comparison stopped.");

} // namespace

void TForm1::CompareCommand()
{
    m_compareFile.Filter = Open.Filter;
    if (m_compareFile.FileName.isEmpty())
        m_compareFile.FileName = m_documentPath;
    if (!m_compareFile.Execute(*m_dialogs, this))
        return;
    CompareWith(m_compareFile.FileName);
}

void TForm1::CompareWith(const QString &fileName)
{
    if (!m_compareDialog) {
        m_compareDialog = new CompareDialog(this, He->Document(), He->viewport());
        connect(m_compareDialog, &CompareDialog::FieldActivated, this,
                [this](int id) { Guarded([this, id] { FindFieldById(id); }); });
        connect(m_compareDialog, &CompareDialog::StepRequested, this,
                [this](SearchDirection direction) { Guarded([this, direction] { NextDifference(direction); }); });
    }
    m_compareDialog->Pair = {fileName, QFile::encodeName(fileName).toStdString(), std::nullopt, 0, false};
    m_compareDialog->Present();
    (void)RunComparison();
}

bool TForm1::RunComparison()
{
    CompareDialog &dialog = *m_compareDialog;
    ComparedPair &pair = dialog.Pair;
    pair.done = false;
    const std::string name = pair.otherPath.toStdString();
    // Whatever goes wrong, nothing of an earlier comparison stays on show.
    dialog.ShowNothing({});
    // Taken before the read, so that a change while reading shows as one.
    const std::optional<FileIdentity> identity = IdentityOfFile(pair.otherNativePath);
    OtherImage other;
    other.Open(name, pair.otherNativePath);

    DocumentStore &document = He->Document();
    const std::uint64_t change = document.ChangeCount();
    const CompareSide documentSide = DocumentSide(document);
    ComparisonResult result;
    result.documentSize = documentSide.size;
    result.otherSize = other.file.Size();
    result.documentHead.resize(static_cast<std::size_t>(std::min<std::int64_t>(documentSide.size, ImageCapacity)));
    document.ReadBuffer(result.documentHead.data(), 0, static_cast<std::int32_t>(result.documentHead.size()));
    MemoryImage otherImage;
    if (!other.file.ReadImage(otherImage))
        throw CannotOpenFile(name, other.file.ErrorText());
    result.otherHead.assign(otherImage.Bytes().begin(), otherImage.Bytes().end());

    std::optional<ByteDifferences> bytes;
    bool stopped = false;
    try {
        MainWindowProgress progress(*Bar1);
        CompareOptions options;
        options.progress = [&progress](std::int64_t done, std::int64_t total) { return progress.Report(done, total); };
        bytes = CountByteDifferences(documentSide, other.Side(), options);
        stopped = progress.Cancelled();
    } catch (const std::system_error &error) {
        // A file cut while it was read ends its reads early.
        throw CannotOpenFile(name, other.file.Unchanged() ? error.code().message() : ImageFile::ChangedText());
    }
    if (stopped || !bytes) {
        dialog.SetNote(kStopped);
        return false;
    }
    if (!other.file.Unchanged())
        throw CannotOpenFile(name, ImageFile::ChangedText());

    result.fields = DiffFields(result.documentHead, result.otherHead);
    std::vector<ListedField> ids;
    for (const FieldDifference &d : result.fields) {
        ids.push_back(d.a ? *d.a : *d.b);
        result.lines.push_back(FieldDifferenceLine(d, result.documentHead, result.otherHead));
    }
    // Descriptions are read each time, as Find Field reads them.
    const ProfileFile infos = ReadProfileFile(QFile::encodeName(m_infosFileName).toStdString());
    result.descriptions = DescribeFields(ids, infos.text.value_or(std::string()));
    result.bytes = *bytes;
    dialog.ShowResult(std::move(result));
    pair.otherIdentity = identity;
    pair.documentChange = change;
    pair.done = true;
    return true;
}

bool TForm1::ComparisonHolds() const
{
    const ComparedPair &pair = m_compareDialog->Pair;
    return pair.done && He->Document().ChangeCount() == pair.documentChange &&
           IdentityOfFile(pair.otherNativePath) == pair.otherIdentity;
}

void TForm1::NextDifference(SearchDirection direction)
{
    // Without an image to compare with, F6 asks for one first.
    if (!m_compareDialog || m_compareDialog->Pair.otherPath.isEmpty()) {
        CompareCommand();
        return;
    }
    CompareDialog &dialog = *m_compareDialog;
    if (!ComparisonHolds() && !RunComparison())
        return;
    const std::string name = dialog.Pair.otherPath.toStdString();
    OtherImage other;
    other.Open(name, dialog.Pair.otherNativePath);
    DocumentStore &document = He->Document();
    const CompareSide documentSide = DocumentSide(document);
    std::optional<DifferingRange> range;
    bool stopped = false;
    {
        MainWindowProgress progress(*Bar1);
        CompareOptions options;
        options.progress = [&progress](std::int64_t done, std::int64_t total) { return progress.Report(done, total); };
        range = FindDifferingRange(documentSide, other.Side(), He->GetCursorPos(), direction, options);
        stopped = progress.Cancelled();
    }
    if (stopped) {
        dialog.SetNote(QStringLiteral("Step stopped."));
        return;
    }
    // The step read the other image as it is now; changed since the
    // comparison, it would not be the range counted.
    if (!other.file.Unchanged() || IdentityOfFile(dialog.Pair.otherNativePath) != dialog.Pair.otherIdentity) {
        dialog.Pair.done = false;
        throw CannotOpenFile(name, ImageFile::ChangedText());
    }
    if (!range) {
        // Bytes only the other image holds have no place in the document.
        dialog.SetNote(documentSide.size == 0 ? QStringLiteral("The document is empty.")
                       : other.file.Size() > documentSide.size
                           ? QStringLiteral("No byte of this document differs; the other image is only longer.")
                           : QStringLiteral("No byte of this document differs."));
        m_dialogs->Beep();
        return;
    }
    He->SetSelStart(static_cast<int>(range->first));
    He->SetSelEnd(static_cast<int>(range->end - 1));
    HeClick();
    HeMouseUp();
    if (!range->wrapped)
        dialog.SetNote({});
    else if (direction == SearchDirection::Forward)
        dialog.SetNote(QStringLiteral("Passed the end of the document; went on from the start."));
    else
        dialog.SetNote(QStringLiteral("Passed the start of the document; went on from the end."));
}

} // namespace quorvane
