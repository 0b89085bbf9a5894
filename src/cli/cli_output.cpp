/*
 * Carries messages to standard error and results to standard output, where one flag remembers the
 * first failed write for the whole run.
 */
#include "cli/cli_output.h"

#include "cli/name_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace quorvane::cli {

void Complain(std::string_view name, std::string_view text)
{
    std::string line = "quorvane-cli: ";
    line += EscapedText(name);
    line += ": ";
    line += EscapedText(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

namespace {

// Never reset: once set, even a call with no bytes returns false.
bool g_outputFailed = false;

} // namespace

bool WriteStandardOutput(std::string_view bytes)
{
    while (!g_outputFailed && !bytes.empty()) {
        // A write may take only part: 3 bytes of 10 leave 7 for the next turn.
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so EIO stands in for the reason.
        if (n <= 0) {
            Complain("standard output", std::generic_category().message(n < 0 ? errno : EIO));
            g_outputFailed = true;
        } else {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    return !g_outputFailed;
}

bool StandardOutputFailed() { return g_outputFailed; }

std::string ImageName(const std::string &path) { return path == "-" ? "standard input" : path; }

std::string ShownImageName(const std::string &path)
{
    return EscapedText(ImageName(path));
}

} // namespace quorvane::cli
