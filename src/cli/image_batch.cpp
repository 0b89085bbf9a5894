#include "cli/image_batch.h"

#include "cli/cli_output.h"
#include "cli/commands.h"

#include <algorithm>
#include <memory>

namespace quorvane::cli {

int WorstStatus(int a, int b) { return std::max(a, b); }

int ForEachImage(const std::vector<std::string> &paths, const ImageTask &task)
{
    // One buffer of ImageCapacity bytes for the whole run, not one per image.
    auto image = std::make_unique<MemoryImage>();
    int status = 0;
    for (const std::string &path : paths) {
        if (!LoadImage(path, *image)) {
            status = WorstStatus(status, kStatusFailure);
            continue;
        }
        status = WorstStatus(status, task(path, *image));
    }
    return status;
}

} // namespace quorvane::cli
