#include "cli/cli_output.h"

#include "shell/image_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace quorvane::cli {

namespace {

struct StandardInputRead {
    bool ok = false;
    std::string errorText;
    std::vector<std::uint8_t> bytes;
    std::int64_t fileSize = 0;
};

// Standard input may be a pipe of any length: keep the first `keep` bytes
// and count the rest.
StandardInputRead ReadStandardInput(std::size_t keep)
{
    StandardInputRead result;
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

std::optional<std::vector<std::uint8_t>> ReadWholeStandardInput()
{
    auto read = ReadStandardInput(std::numeric_limits<std::size_t>::max());
    if (!read.ok) {
        Complain(ImageName("-"), read.errorText);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

std::optional<MemoryImage> LoadImage(const std::string &path)
{
    // A file is mapped where it lies, not copied: the bytes are used where
    // the kernel keeps them. Standard input is copied, as it must be.
    MemoryImage image;
    std::int64_t fileSize = 0;
    if (path == "-") {
        // What the image can hold, and one byte more to notice a longer input.
        const auto read = ReadStandardInput(static_cast<std::size_t>(ImageCapacity) + 1);
        if (!read.ok) {
            Complain(ImageName(path), read.errorText);
            return std::nullopt;
        }
        (void)image.Fill(read.bytes);
        fileSize = read.fileSize;
    } else {
        ImageFile file;
        if (!file.Open(path) || !file.MapImage(image)) {
            Complain(ImageName(path), file.ErrorText());
            return std::nullopt;
        }
        fileSize = file.Size();
    }
    if (image.Outcome() == FillOutcome::Truncated) {
        Complain(ImageName(path), "file of " + std::to_string(fileSize) +
                                      " bytes; field searches cover only its first " +
                                      std::to_string(ImageCapacity) + " bytes");
    }
    return image;
}

} // namespace quorvane::cli
