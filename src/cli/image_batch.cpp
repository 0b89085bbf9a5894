#include "cli/image_batch.h"

#include "cli/cli_output.h"
#include "cli/commands.h"

#include <algorithm>

namespace quorvane::cli {

int WorstStatus(int a, int b) { return std::max(a, b); }

int ForEachImage(const std::vector<std::string> &paths, const ImageTask &task)
{
    int status = 0;
    for (const std::string &path : paths) {
        const auto image = LoadImage(path);
        status = WorstStatus(status, image ? task(path, image->Bytes()) : kStatusFailure);
    }
    return status;
}

} // namespace quorvane::cli
