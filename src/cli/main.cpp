// quorvane-cli: the Find Field report, the field export, the list of fields,
// the comparison of two images, the byte search and the data inspector, for
// scripts.

#include "cli/cli_arguments.h"
#include "cli/cli_help.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/name_text.h"

#include <malloc.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char **argv)
{
    using namespace quorvane::cli;
    // Images are mapped, but an image from standard input and an export
    // held for standard output take megabytes of memory. Left to mmap, each
    // such buffer has the kernel map, zero and unmap some 1,200 pages again,
    // which costs several times a hashing pass over the image; kept in the
    // heap, the next image reuses the same pages.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseArguments(args);
    if (!parsed.arguments) {
        // The error may quote an argument, which may hold any byte.
        std::fprintf(stderr, "quorvane-cli: %s\nTry 'quorvane-cli --help'.\n", EscapedText(parsed.error).c_str());
        return kStatusFailure;
    }
    const auto print = [](std::string_view text) { return WriteStandardOutput(text) ? 0 : kStatusFailure; };
    switch (parsed.arguments->command) {
    case Command::Help:
        return print(HelpText(parsed.arguments->topic));
    case Command::Version:
        return print(VersionText());
    case Command::Find:
        return RunFind(*parsed.arguments);
    case Command::Extract:
        return RunExtract(*parsed.arguments);
    case Command::List:
        return RunList(*parsed.arguments);
    case Command::Diff:
        return RunDiff(*parsed.arguments);
    case Command::Search:
        return RunSearch(*parsed.arguments);
    case Command::Inspect:
        return RunInspect(*parsed.arguments);
    }
    return kStatusFailure;
}
