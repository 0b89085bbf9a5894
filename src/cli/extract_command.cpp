#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"

#include "platform/posix/safe_file.h"
#include "shell/fields/field_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace quorvane::cli {

namespace {

// DIR/NAME.TXT for IMAGE .../NAME.EXT, the name the window's Extract proposes.
std::string ExportPathIn(const std::string &directory, const std::string &image)
{
    const std::string name = image == "-" ? std::string("stdin") : image.substr(image.rfind('/') + 1);
    std::string path = directory;
    if (!path.ends_with('/'))
        path += '/';
    return path + ExportFileName(name);
}

class ExportWriter {
public:
    // Takes note of the files the run reads, as they are before any export
    // is written: no export of the run may replace any of them, under
    // whatever name.
    explicit ExportWriter(const std::vector<std::string> &images)
    {
        for (const std::string &image : images) {
            struct stat st {};
            const bool known =
                image == "-" ? ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) : ::stat(image.c_str(), &st) == 0;
            if (known) {
                m_inputs.emplace(KeyOf(st), image);
                m_keys.emplace(image, KeyOf(st));
            }
        }
    }

    // A new file beside `target` for the export of `image`; nothing, with
    // the reason in `refusal`, when it cannot be made or `target` is an
    // input or an earlier export of this run.
    std::unique_ptr<SafeFileWriter> Begin(const std::string &target, const std::string &image, Complaint &refusal)
    {
        auto writer = std::make_unique<SafeFileWriter>(target);
        // Each export is synced before its rename, so a crash leaves it
        // whole or absent; the folders' renames are synced once, at the end.
        writer->JoinBatch(m_batch);
        refusal = {target, {}};
        if (!writer->Open()) {
            refusal.text = writer->ErrorText();
            return nullptr;
        }
        if (const auto &replaced = writer->ReplacedFile()) {
            if (const auto input = m_inputs.find(*replaced); input != m_inputs.end()) {
                if (const auto own = m_keys.find(image); own != m_keys.end() && own->second == *replaced)
                    refusal.text = "this is the image being read; an export never replaces its own input";
                else
                    refusal.text = "this is " + (input->second == target ? "" : ImageName(input->second) + ", ") +
                                   "an image of this run; an export never replaces an input";
                return nullptr;
            }
            if (m_written.contains(*replaced)) {
                refusal = {ImageName(image), "another image of this run was exported to " + target + "; not replaced"};
                return nullptr;
            }
        }
        return writer;
    }

    // Puts the export in place of its target.
    int Commit(SafeFileWriter &writer)
    {
        if (!writer.Commit()) {
            Complain(writer.TargetPath(), writer.ErrorText());
            return kStatusFailure;
        }
        // Said as the window's save says it; the export itself is done.
        for (const std::string &note : writer.Notes())
            Complain(writer.TargetPath(), note);
        m_written.insert(*writer.NewFile());
        return 0;
    }

    // Makes the run's renames durable.
    void Finish() { (void)m_batch.SyncAll(); }

private:
    SafeWriteBatch m_batch;
    std::map<FileKey, std::string> m_inputs;
    std::map<std::string, FileKey> m_keys;
    std::set<FileKey> m_written;
};

// An image of 0 bytes has nothing to export, which fails the image.
bool RefusedAsEmpty(const std::string &path, std::span<const std::uint8_t> image, ImageOutput &output)
{
    if (!image.empty())
        return false;
    output.status = kStatusFailure;
    output.notes.push_back({ImageName(path), "the image is empty (0 bytes); nothing to extract"});
    return true;
}

void NoteCut(const std::string &path, const std::vector<CutRecord> &cut, ImageOutput &output)
{
    for (const CutRecord &record : cut) {
        output.notes.push_back({ImageName(path), "field " + std::to_string(record.id) +
                                                     " runs past the end of the image: only " +
                                                     std::to_string(record.present) + " of its " +
                                                     std::to_string(record.length) + " data bytes are exported"});
    }
}

// The export on standard output, held whole until the image is known to
// have held still: in pieces, which cost no copy as they pile up.
int PrintExport(const std::string &path)
{
    std::vector<std::string> pieces;
    const auto output = ReadConsistently({path}, [&](Images images) {
        ImageOutput made;
        pieces.clear();
        if (!RefusedAsEmpty(path, images[0], made))
            NoteCut(path, WriteExport(images[0], [&](std::string_view piece) { pieces.emplace_back(piece); }),
                        made);
        return made;
    });
    if (!output)
        return kStatusFailure;
    for (const Complaint &note : output->notes)
        Complain(note.name, note.text);
    if (output->status == kStatusFailure)
        return kStatusFailure;
    for (const std::string &piece : pieces) {
        if (!WriteStandardOutput(piece))
            return kStatusFailure;
    }
    return 0;
}

// The export written straight into a new file beside the target as it is
// made; the file takes the target's place only once the image is known to
// have held still, and is dropped otherwise.
int WriteExportFile(ExportWriter &files, const std::string &target, const std::string &path)
{
    std::unique_ptr<SafeFileWriter> writer;
    const auto output = ReadConsistently({path}, [&](Images images) {
        ImageOutput made;
        writer.reset();
        if (RefusedAsEmpty(path, images[0], made))
            return made;
        Complaint refusal;
        writer = files.Begin(target, path, refusal);
        if (!writer) {
            made.status = kStatusFailure;
            made.notes.push_back(refusal);
            return made;
        }
        NoteCut(path, WriteExport(images[0], [&](std::string_view piece) { (void)writer->Write(piece); }), made);
        return made;
    });
    if (!output)
        return kStatusFailure;
    for (const Complaint &note : output->notes)
        Complain(note.name, note.text);
    if (output->status == kStatusFailure || !writer)
        return kStatusFailure;
    return files.Commit(*writer);
}

} // namespace

int RunExtract(const Arguments &arguments)
{
    ExportWriter files(arguments.images);
    int status = 0;
    for (const std::string &path : arguments.images) {
        std::string target;
        if (arguments.directory)
            target = ExportPathIn(*arguments.directory, path);
        else if (arguments.output && *arguments.output != "-")
            target = *arguments.output;
        status = WorstStatus(status, target.empty() ? PrintExport(path) : WriteExportFile(files, target, path));
    }
    files.Finish();
    return status;
}

} // namespace quorvane::cli
