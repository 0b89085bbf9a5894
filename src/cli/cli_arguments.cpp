#include "cli/cli_arguments.h"

namespace quorvane::cli {

namespace {

ParseResult Error(std::string text) { return {std::nullopt, std::move(text)}; }

} // namespace

const char *UsageText()
{
    return "Usage: quorvane-cli find IMAGE NUMBER [--infos FILE]\n"
           "       quorvane-cli extract IMAGE [-o FILE]\n"
           "       quorvane-cli --help\n"
           "\n"
           "find     Prints the Find Field report for field NUMBER of the BIN file IMAGE,\n"
           "         one line per memo line. NUMBER is written as in the window: 251,\n"
           "         0251, $FB, xFB or 0xFB. The description comes from section\n"
           "         \"Field Infos\" of FILE, by default infos.ini beside this program.\n"
           "         Status: 0 found, 1 not found, 2 NUMBER does not convert.\n"
           "extract  Writes the field export for Varsolen to FILE (replaced as a whole,\n"
           "         never left half-written) or to standard output (no -o, or -o -).\n"
           "\n"
           "Any other failure prints one line on standard error and gives status 2.\n";
}

ParseResult ParseArguments(const std::vector<std::string> &args)
{
    Arguments result;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    const auto valueAfter = [&](std::size_t &i) -> std::optional<std::string> {
        if (i + 1 >= args.size())
            return std::nullopt;
        return args[++i];
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded) {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            return {Arguments{}, {}};
        } else if (arg == "--infos" || arg == "-o" || arg == "--output") {
            const auto value = valueAfter(i);
            if (!value)
                return Error("option " + arg + " needs a file name");
            (arg == "--infos" ? result.infos : result.output) = *value;
        } else if (arg.starts_with("--infos=")) {
            result.infos = arg.substr(8);
        } else if (arg.starts_with("--output=")) {
            result.output = arg.substr(9);
        } else if (arg.starts_with("--")) {
            return Error("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }

    if (positional.empty())
        return Error("no command given");
    const std::string &command = positional.front();
    if (command == "find") {
        if (positional.size() != 3)
            return Error("find needs IMAGE and NUMBER");
        if (result.output)
            return Error("option -o belongs to extract");
        result.command = Command::Find;
        result.number = positional[2];
    } else if (command == "extract") {
        if (positional.size() != 2)
            return Error("extract needs IMAGE");
        if (result.infos)
            return Error("option --infos belongs to find");
        result.command = Command::Extract;
    } else {
        return Error("unknown command " + command);
    }
    result.image = positional[1];
    return {result, {}};
}

} // namespace quorvane::cli
