#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"

#include "platform/posix/safe_file.h"
#include "shell/field_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

namespace quorvane::cli {

namespace {

// DIR/NAME.TXT for IMAGE .../NAME.EXT, as the window's Extract adds .TXT.
std::string ExportPathIn(const std::string &directory, const std::string &image)
{
    std::string name = image == "-" ? std::string("stdin") : image.substr(image.rfind('/') + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    std::string path = directory;
    if (!path.ends_with('/'))
        path += '/';
    return path + name + ".TXT";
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
            const bool known = image == "-" ? ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)
                                            : ::stat(image.c_str(), &st) == 0;
            if (known) {
                m_inputs.emplace(KeyOf(st), image);
                m_keys.emplace(image, KeyOf(st));
            }
        }
    }

    // Replaces `target` with the export of `image` as a whole, unless it is
    // an input or an earlier export of this run.
    int Write(const std::string &target, const std::string &image, const std::string &bytes)
    {
        SafeFileWriter writer(target);
        if (!writer.Open())
            return Refuse(target, writer.ErrorText());
        if (const auto &replaced = writer.ReplacedFile()) {
            if (const auto input = m_inputs.find(*replaced); input != m_inputs.end()) {
                if (const auto own = m_keys.find(image); own != m_keys.end() && own->second == *replaced)
                    return Refuse(target, "this is the image being read; an export never replaces its own input");
                return Refuse(target, "this is " + (input->second == target ? "" : ImageName(input->second) + ", ") +
                                          "an image of this run; an export never replaces an input");
            }
            if (m_written.contains(*replaced))
                return Refuse(ImageName(image), "another image of this run was exported to " + target + "; not replaced");
        }
        if (!writer.Write(bytes) || !writer.Commit())
            return Refuse(target, writer.ErrorText());
        // Said as the window's save says it; the export itself is done.
        for (const std::string &note : writer.Notes())
            Complain(target, note);
        m_written.emplace(*writer.NewFile(), target);
        return 0;
    }

private:
    static int Refuse(const std::string &target, const std::string &reason)
    {
        Complain(target, reason);
        return kStatusFailure;
    }

    std::map<FileKey, std::string> m_inputs;
    std::map<std::string, FileKey> m_keys;
    std::map<FileKey, std::string> m_written;
};

ImageOutput MakeExport(const std::string &path, std::span<const std::uint8_t> image)
{
    ImageOutput output;
    if (image.empty()) {
        output.status = kStatusFailure;
        output.notes.push_back({ImageName(path), "the image is empty (0 bytes); nothing to extract"});
        return output;
    }
    const FieldExport result = ExportFields(image);
    for (const int id : result.skippedIds) {
        output.notes.push_back(
            {ImageName(path), "field " + std::to_string(id) + " runs past the end of the image and is not exported"});
    }
    output.text = result.FileBytes();
    return output;
}

} // namespace

int RunExtract(const Arguments &arguments)
{
    ExportWriter files(arguments.images);
    return ForEachImage(arguments.images, MakeExport, [&](const std::string &path, const ImageOutput &output) {
        if (output.status == kStatusFailure) {
            for (const Complaint &note : output.notes)
                Complain(note.name, note.text);
            return kStatusFailure;
        }
        std::string target;
        if (arguments.directory)
            target = ExportPathIn(*arguments.directory, path);
        else if (arguments.output && *arguments.output != "-")
            target = *arguments.output;
        if (target.empty())
            return PrintOutput(path, output);
        for (const Complaint &note : output.notes)
            Complain(note.name, note.text);
        return files.Write(target, path, output.text);
    });
}

} // namespace quorvane::cli
