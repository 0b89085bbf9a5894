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
#include "hexeditor/document/decoders.h"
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

const std::string kChangedText = "The file changed while it was compared (it was written to, or its size or times "
                                 "are not what they were); nothing of it is shown. Try again when nothing else "
                                 "writes to it.";

// A read of the other image that failed, told from one of the document's.
class OtherReadError : public std::system_error {
public:
    using std::system_error::system_error;
};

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
        return {[&in](std::uint8_t *buffer, std::int64_t pos, std::size_t count) {
                    try {
                        in.ReadExact(buffer, pos, count);
                    } catch (const std::system_error &error) {
                        throw OtherReadError(error.code(), error.what());
                    }
                },
                file.Size()};
    }
    // Runs work that reads the image; a failed read is said as Open says
    // it, a file cut meanwhile (which ends its reads early) as changed.
    template <typename Work>
    auto Reading(const std::string &name, Work &&work)
    {
        try {
            return work();
        } catch (const OtherReadError &error) {
            throw CannotOpenFile(name, file.Unchanged() ? error.code().message() : kChangedText);
        }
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

// The fields in which the document and the other image differ, with the
// texts the dialog shows.
std::vector<FieldDifferenceRow> DifferingFields(DocumentStore &document, ImageFile &other, const std::string &name,
                                                const QString &infosFileName)
{
    // The document's first bytes as Open reads them into the memory image,
    // the other's as quorvane-cli reads an image: at most ImageCapacity
    // each, held only while the rows are made.
    std::vector<std::uint8_t> documentHead(
        static_cast<std::size_t>(std::min<std::int32_t>(document.GetDataSize(), ImageCapacity)));
    document.ReadBuffer(documentHead.data(), 0, static_cast<std::int32_t>(documentHead.size()));
    MemoryImage otherImage;
    if (!other.ReadImage(otherImage))
        throw CannotOpenFile(name, other.Changed() ? kChangedText : other.ErrorText());
    const std::span<const std::uint8_t> otherHead = otherImage.Bytes();

    std::vector<FieldDifferenceRow> rows;
    std::vector<ListedField> ids;
    for (const FieldDifference &d : DiffFields(documentHead, otherHead)) {
        FieldDifferenceRow row;
        row.difference = d;
        row.line = FieldDifferenceLine(d, documentHead, otherHead);
        if (d.a) {
            row.documentSide = FieldSideText(documentHead, *d.a);
            row.documentImei = d.id == 0 ? ImeiDigits(FieldData(documentHead, *d.a)) : std::string();
        }
        if (d.b) {
            row.otherSide = FieldSideText(otherHead, *d.b);
            row.otherImei = d.id == 0 ? ImeiDigits(FieldData(otherHead, *d.b)) : std::string();
        }
        ids.push_back(d.a ? *d.a : *d.b);
        rows.push_back(std::move(row));
    }
    // Descriptions are read each time, as Find Field reads them.
    const ProfileFile infos = ReadProfileFile(QFile::encodeName(infosFileName).toStdString());
    const std::vector<std::string> descriptions = DescribeFields(ids, infos.text.value_or(std::string()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].description = descriptions[i];
    return rows;
}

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
    result.rows = DifferingFields(document, other.file, name, m_infosFileName);

    std::optional<ByteDifferences> bytes;
    bool stopped = false;
    other.Reading(name, [&] {
        MainWindowProgress progress(*Bar1);
        CompareOptions options;
        options.progress = [&progress](std::int64_t done, std::int64_t total) { return progress.Report(done, total); };
        bytes = CountByteDifferences(documentSide, other.Side(), options);
        stopped = progress.Cancelled();
    });
    if (stopped || !bytes) {
        dialog.SetNote(kStopped);
        return false;
    }
    if (!other.file.Unchanged())
        throw CannotOpenFile(name, kChangedText);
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
    other.Reading(name, [&] {
        MainWindowProgress progress(*Bar1);
        CompareOptions options;
        options.progress = [&progress](std::int64_t done, std::int64_t total) { return progress.Report(done, total); };
        range = FindDifferingRange(documentSide, other.Side(), He->GetCursorPos(), direction, options);
        stopped = progress.Cancelled();
    });
    if (stopped) {
        dialog.SetNote(QStringLiteral("Step stopped."));
        return;
    }
    // The step read the other image as it is now; changed since the
    // comparison, it would not be the range counted.
    if (!other.file.Unchanged() || IdentityOfFile(dialog.Pair.otherNativePath) != dialog.Pair.otherIdentity) {
        dialog.Pair.done = false;
        throw CannotOpenFile(name, kChangedText);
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
