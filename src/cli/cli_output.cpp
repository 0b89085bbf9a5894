#include "cli/cli_output.h"

#include "shell/image_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace quorvane::cli {

void Complain(std::string_view name, std::string_view text)
{
    std::string line = "quorvane-cli: ";
    line += name;
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::optional<std::string> WriteStandardOutput(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::generic_category().message(n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

bool LoadImage(const std::string &path, MemoryImage &image)
{
    const auto read = ReadImageFile(path);
    if (!read.ok) {
        Complain(path, read.errorText);
        return false;
    }
    if (image.Fill(read.bytes) == FillOutcome::Truncated) {
        Complain(path, "file of " + std::to_string(read.fileSize) + " bytes; field searches cover only its first " +
                           std::to_string(ImageCapacity) + " bytes");
    }
    return true;
}

} // namespace quorvane::cli
