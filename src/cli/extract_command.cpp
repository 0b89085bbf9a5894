#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"

#include "platform/posix/safe_file.h"
#include "platform/posix/same_file.h"
#include "shell/field_export.h"

#include <set>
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

} // namespace

int RunExtract(const Arguments &arguments)
{
    // Two images of the same name in different folders would share an
    // export file; the second must not replace what the first just wrote.
    std::set<std::string> written;

    return ForEachImage(arguments.images, [&](const std::string &path, std::span<const std::uint8_t> image) {
        if (image.empty()) {
            Complain(ImageName(path), "the image is empty (0 bytes); nothing to extract");
            return kStatusFailure;
        }
        std::string target;
        if (arguments.directory) {
            target = ExportPathIn(*arguments.directory, path);
            if (written.contains(target)) {
                Complain(ImageName(path), "another image of this run was exported to " + target + "; not replaced");
                return kStatusFailure;
            }
        } else if (arguments.output && *arguments.output != "-") {
            target = *arguments.output;
        }

        const FieldExport result = ExportFields(image);
        for (const int id : result.skippedIds) {
            Complain(ImageName(path), "field " + std::to_string(id) +
                                          " runs past the end of the image and is not exported");
        }

        const std::string bytes = result.FileBytes();
        if (target.empty()) {
            if (const auto error = WriteStandardOutput(bytes)) {
                Complain("standard output", *error);
                return kStatusFailure;
            }
            return 0;
        }
        if (path != "-" && SameFile(path, target)) {
            Complain(target, "this is the image being read; an export never replaces its own input");
            return kStatusFailure;
        }
        if (const auto saved = WriteFileSafely(target, bytes); !saved) {
            Complain(target, saved.errorText);
            return kStatusFailure;
        }
        written.insert(target);
        return 0;
    });
}

} // namespace quorvane::cli
