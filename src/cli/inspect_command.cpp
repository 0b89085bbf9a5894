// quorvane-cli inspect IMAGE OFFSET [--json]: the window's data inspector
// for the byte at OFFSET, its integers and floats in both byte orders.
// Only the bytes the table needs are read, where they lie, so an offset
// anywhere in a file of any size costs the same.
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"
#include "cli/json_writer.h"

#include "hexeditor/document/inspector_table.h"
#include "shell/fields/image_file.h"
#include "shell/fields/number_text.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quorvane::cli {

namespace {

constexpr const char *kOffsetHint = "not an offset; write it in decimal (4660) or hexadecimal ($1234, 0x1234 or x1234)";
constexpr const char *kChangedAgain =
    "The file changed while it was read, and again when it was read once more; nothing was printed for it. Try "
    "again when nothing else writes to it.";
constexpr const char *kBeingWritten =
    "Another program has the file open for writing, so it may have changed while it was read; nothing was printed "
    "for it. Try again when nothing else writes to it.";
// Wide enough for "IMEI (field 0)" and "Float64 LE".
constexpr std::size_t kLabelWidth = 16;

// The bytes from the offset on, as many as the image has up to
// kInspectorBytes; none when the offset lies past its end.
struct BytesAt {
    std::vector<std::uint8_t> bytes;
    // Says what the image holds, for the message when it ends before the offset.
    std::string extent;
};

// Reads up to `count` bytes; fewer only at the end of the input.
std::optional<std::size_t> ReadFull(int fd, std::uint8_t *buffer, std::size_t count, std::optional<off_t> pos)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = pos ? ::pread(fd, buffer + got, count - got, *pos + static_cast<off_t>(got))
                              : ::read(fd, buffer + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// Standard input cannot be sought: what comes before the offset is read and
// dropped a block at a time.
std::optional<BytesAt> ReadStandardInput(std::int64_t offset)
{
    std::array<std::uint8_t, 1 << 16> skip{};
    for (std::int64_t left = offset; left > 0;) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, skip.size()));
        const auto got = ReadFull(STDIN_FILENO, skip.data(), want, std::nullopt);
        if (!got) {
            Complain(ImageName("-"), std::generic_category().message(errno));
            return std::nullopt;
        }
        if (*got < want)
            return BytesAt{{},
                           "the input ends after " + std::to_string(offset - left + static_cast<std::int64_t>(*got)) +
                               " bytes"};
        left -= static_cast<std::int64_t>(*got);
    }
    BytesAt at;
    at.bytes.resize(kInspectorBytes);
    const auto got = ReadFull(STDIN_FILENO, at.bytes.data(), at.bytes.size(), std::nullopt);
    if (!got) {
        Complain(ImageName("-"), std::generic_category().message(errno));
        return std::nullopt;
    }
    at.bytes.resize(*got);
    at.extent = "the input ends after " + std::to_string(offset) + " bytes";
    return at;
}

// A file's bytes where they lie, from one version of it: read once more when
// it changed meanwhile, refused when it changed again.
std::optional<BytesAt> ReadFile(const std::string &path, std::int64_t offset)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        ImageFile file;
        if (!file.Open(path)) {
            Complain(ImageName(path), file.ErrorText());
            return std::nullopt;
        }
        // Under the lease where there is one; elsewhere the bytes are read
        // twice and compared (Unchanged).
        if (!file.KeepWritersOut()) {
            if (attempt == 1) {
                Complain(ImageName(path), kBeingWritten);
                return std::nullopt;
            }
            continue;
        }
        BytesAt at;
        at.extent = "the image holds " + std::to_string(file.Size()) + " bytes";
        if (offset < file.Size()) {
            at.bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(file.Size() - offset, kInspectorBytes)));
            const auto got = ReadFull(file.Handle(), at.bytes.data(), at.bytes.size(), static_cast<off_t>(offset));
            if (!got) {
                Complain(ImageName(path), std::generic_category().message(errno));
                return std::nullopt;
            }
            // Cut meanwhile: the check below says so.
            at.bytes.resize(*got);
        }
        if (file.Unchanged(at.bytes, offset))
            return at;
        if (!file.Changed()) {
            Complain(ImageName(path), file.ErrorText());
            return std::nullopt;
        }
    }
    Complain(ImageName(path), kChangedAgain);
    return std::nullopt;
}

std::string TableText(const std::vector<InspectorRow> &little, const std::vector<InspectorRow> &big)
{
    std::string text;
    const auto line = [&](std::string label, const std::string &value) {
        label.resize(std::max(label.size(), kLabelWidth), ' ');
        text += label + value + '\n';
    };
    for (std::size_t i = 0; i < little.size(); ++i) {
        if (!little[i].ordered) {
            line(std::string(little[i].label), little[i].value);
            continue;
        }
        line(std::string(little[i].label) + " LE", little[i].value);
        line(std::string(big[i].label) + " BE", big[i].value);
    }
    return text;
}

std::string TableJson(const std::string &path, std::int64_t offset, const std::vector<InspectorRow> &little,
                      const std::vector<InspectorRow> &big)
{
    JsonObject object;
    object.Add("image", ImageName(path)).Add("offset", offset);
    for (std::size_t i = 0; i < little.size(); ++i) {
        if (little[i].key == "offset")
            continue;
        if (!little[i].ordered) {
            object.Add(little[i].key, little[i].value);
            continue;
        }
        object.Add(std::string(little[i].key) + "_le", little[i].value);
        object.Add(std::string(big[i].key) + "_be", big[i].value);
    }
    return object.Text() + '\n';
}

} // namespace

int RunInspect(const Arguments &arguments)
{
    const std::string &path = arguments.images.front();
    // Written as Go to takes an offset, but as far as a file reaches.
    const std::optional<std::int64_t> offset = TextToFileOffset(arguments.offset);
    if (!offset) {
        Complain("offset " + arguments.offset, kOffsetHint);
        return kStatusFailure;
    }
    const auto at = path == "-" ? ReadStandardInput(*offset) : ReadFile(path, *offset);
    if (!at)
        return kStatusFailure;
    if (at->bytes.empty()) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%" PRIX64, static_cast<std::uint64_t>(*offset));
        Complain(ImageName(path),
                 "offset " + std::to_string(*offset) + " ($" + hex + ") lies past the end: " + at->extent);
        return kStatusFailure;
    }
    const auto little = InspectorTable(*offset, at->bytes, ByteOrder::Little);
    const auto big = InspectorTable(*offset, at->bytes, ByteOrder::Big);
    ImageOutput output;
    output.text = arguments.json ? TableJson(path, *offset, little, big) : TableText(little, big);
    return PrintOutput(output);
}

} // namespace quorvane::cli
