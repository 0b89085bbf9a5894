#include "cli/cli_output.h"
#include "cli/commands.h"

#include "shell/field_report.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <system_error>

namespace quorvane::cli {

namespace {

// The window reads infos.ini from the folder of its executable; so does the tool.
std::string InfosBesideExecutable()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return kInfosFileName;
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + kInfosFileName;
}

} // namespace

int RunFind(const Arguments &arguments)
{
    std::string infos = InfosBesideExecutable();
    if (arguments.infos) {
        // A file named on the command line must be there: a typing error
        // would otherwise pass as "no description".
        infos = *arguments.infos;
        if (::access(infos.c_str(), R_OK) != 0) {
            Complain(infos, std::generic_category().message(errno));
            return kStatusFailure;
        }
    }

    MemoryImage image;
    if (!LoadImage(arguments.image, image))
        return kStatusFailure;

    const FieldReport report = BuildFieldReport(image.Bytes(), arguments.number, InfosFileLookup(infos));
    std::string text;
    for (const auto &line : report.lines) {
        text += line;
        text += '\n';
    }
    if (const auto error = WriteStandardOutput(text)) {
        Complain("standard output", *error);
        return kStatusFailure;
    }
    switch (report.outcome) {
    case FieldReportOutcome::Found:
        return 0;
    case FieldReportOutcome::NotFound:
        return 1;
    case FieldReportOutcome::ConversionError:
        break;
    }
    return kStatusFailure;
}

} // namespace quorvane::cli
