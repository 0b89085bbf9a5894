#include "cli/cli_output.h"
#include "cli/commands.h"

#include "platform/posix/safe_file.h"
#include "shell/field_export.h"

#include <string>

namespace quorvane::cli {

int RunExtract(const Arguments &arguments)
{
    MemoryImage image;
    if (!LoadImage(arguments.image, image))
        return kStatusFailure;
    if (image.ImageSize() == 0) {
        Complain(arguments.image, "the image is empty (0 bytes); nothing to extract");
        return kStatusFailure;
    }

    const FieldExport result = ExportFields(image.Bytes());
    for (const int id : result.skippedIds) {
        Complain(arguments.image, "field " + std::to_string(id) +
                                      " runs past the end of the image and is not exported");
    }

    const std::string bytes = result.FileBytes();
    if (!arguments.output || *arguments.output == "-") {
        if (const auto error = WriteStandardOutput(bytes)) {
            Complain("standard output", *error);
            return kStatusFailure;
        }
        return 0;
    }
    if (const auto written = WriteFileSafely(*arguments.output, bytes); !written) {
        Complain(*arguments.output, written.errorText);
        return kStatusFailure;
    }
    return 0;
}

} // namespace quorvane::cli
