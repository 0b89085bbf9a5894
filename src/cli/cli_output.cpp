#include "cli/cli_output.h"

#include "shell/image_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace quorvane::cli {

namespace {

// Standard input may be a pipe of any length: keep what the image can hold
// (plus one byte to notice more) and count the rest.
ImageFileRead ReadStandardInput()
{
    ImageFileRead result;
    const std::size_t keep = static_cast<std::size_t>(ImageCapacity) + 1;
    std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.errorText = std::generic_category().message(errno);
            return result;
        }
        if (n == 0)
            break;
        const auto got = static_cast<std::size_t>(n);
        const std::size_t take = std::min(got, keep - std::min(keep, result.bytes.size()));
        result.bytes.insert(result.bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(take));
        result.fileSize += n;
    }
    result.ok = true;
    return result;
}

} // namespace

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

std::string ImageName(const std::string &path) { return path == "-" ? "standard input" : path; }

std::optional<std::vector<std::uint8_t>> LoadImage(const std::string &path)
{
    // The bytes are used where they were read: copying them into a
    // MemoryImage would cost one more pass over up to 5 MB per image.
    auto read = path == "-" ? ReadStandardInput() : ReadImageFile(path);
    if (!read.ok) {
        Complain(ImageName(path), read.errorText);
        return std::nullopt;
    }
    if (read.bytes.size() > static_cast<std::size_t>(ImageCapacity)) {
        read.bytes.resize(static_cast<std::size_t>(ImageCapacity));
        Complain(ImageName(path), "file of " + std::to_string(read.fileSize) +
                                      " bytes; field searches cover only its first " +
                                      std::to_string(ImageCapacity) + " bytes");
    }
    return std::move(read.bytes);
}

} // namespace quorvane::cli
