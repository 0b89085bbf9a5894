// quorvane-cli: the Find Field report and the field export for scripts.

#include "cli/cli_arguments.h"
#include "cli/cli_output.h"
#include "cli/commands.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    using namespace quorvane::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.arguments) {
        std::fprintf(stderr, "quorvane-cli: %s\nTry 'quorvane-cli --help'.\n", parsed.error.c_str());
        return kStatusFailure;
    }
    switch (parsed.arguments->command) {
    case Command::Help:
        std::fputs(UsageText(), stdout);
        return std::fflush(stdout) == 0 ? 0 : kStatusFailure;
    case Command::Find:
        return RunFind(*parsed.arguments);
    case Command::Extract:
        return RunExtract(*parsed.arguments);
    }
    return kStatusFailure;
}
