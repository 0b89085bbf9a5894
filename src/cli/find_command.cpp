#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"
#include "cli/json_writer.h"

#include "platform/posix/hex_bytes.h"
#include "shell/fields/field_record.h"
#include "shell/fields/field_report.h"
#include "shell/fields/infos_location.h"
#include "shell/fields/number_text.h"
#include "shell/fields/profile_reader.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <system_error>

namespace quorvane::cli {

namespace {

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    const std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

int StatusOf(FieldReportOutcome outcome)
{
    switch (outcome) {
    case FieldReportOutcome::Found:
        return 0;
    case FieldReportOutcome::NotFound:
        return kStatusNotFound;
    case FieldReportOutcome::ConversionError:
        break;
    }
    return kStatusFailure;
}

// Report lines 0 to 4 are Field, description, ADDR, LEN and DATA; after them
// come the IMEI for field 0 and any note.
constexpr std::size_t kFixedLines = 5;
constexpr std::string_view kImeiPrefix = "IMEI: ";

std::string JsonReport(const std::string &path, const std::string &number, const FieldReport &report,
                       std::span<const std::uint8_t> image)
{
    JsonObject object;
    object.AddName("image", ImageName(path)).Add("number", number);
    if (report.outcome == FieldReportOutcome::ConversionError) {
        object.Add("error", report.lines.back());
        return object.Text();
    }
    // The record's id: only the low 14 bits of the number count (-1 is 16383).
    object.Add("id", static_cast<std::int64_t>(TextToInt(number).value_or(0) & (kFieldIdCount - 1)));
    object.Add("found", report.outcome == FieldReportOutcome::Found);
    object.Add("description", report.lines.at(1));
    if (report.outcome != FieldReportOutcome::Found)
        return object.Add("notes", std::vector<std::string>{}).Text();

    object.Add("address", static_cast<std::int64_t>(report.dataOffset))
        .Add("length", static_cast<std::int64_t>(report.dataLength))
        .Add("data", HexBytes(image.subspan(static_cast<std::size_t>(report.dataOffset),
                                             static_cast<std::size_t>(report.presentLength))));
    std::vector<std::string> notes;
    for (std::size_t i = kFixedLines; i < report.lines.size(); ++i) {
        const std::string &line = report.lines[i];
        if (line.starts_with(kImeiPrefix))
            object.Add("imei", std::string_view(line).substr(kImeiPrefix.size()));
        else
            notes.push_back(line);
    }
    return object.Add("notes", notes).Text();
}

} // namespace

int RunFind(const Arguments &arguments)
{
    std::string infos = FindInfosFile(ExecutableFolder(), InfosSearchEnvironment());
    if (arguments.infos) {
        // A file named on the command line must be there: a typing error
        // would otherwise pass as "no description".
        infos = *arguments.infos;
        if (::access(infos.c_str(), R_OK) != 0) {
            Complain(infos, std::generic_category().message(errno));
            return kStatusFailure;
        }
    }
    // A pipe, a device or a huge file is not read as descriptions; one
    // named on the command line is an error, the default one only a note.
    if (const ProfileFile file = ReadProfileFile(infos); !file.problem.empty()) {
        Complain(infos, file.problem);
        if (arguments.infos)
            return kStatusFailure;
    }
    const DescriptionLookup describe = InfosFileLookup(infos);
    const bool named = arguments.images.size() > 1;

    return ForEachImage(arguments.images, [&](const std::string &path, std::span<const std::uint8_t> image) {
        const FieldReport report = BuildFieldReport(image, arguments.number, describe);
        ImageOutput output;
        output.status = StatusOf(report.outcome);
        if (arguments.json) {
            output.text = JsonReport(path, arguments.number, report, image) + '\n';
        } else {
            const std::string prefix = named ? ShownImageName(path) + ": " : std::string();
            for (const auto &line : report.lines) {
                output.text += prefix;
                output.text += line;
                output.text += '\n';
            }
        }
        return output;
    });
}

} // namespace quorvane::cli
