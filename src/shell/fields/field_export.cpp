#include "shell/fields/field_export.h"

#include "shell/fields/field_index.h"

#include <charconv>
#include <string>

namespace quorvane {

namespace {

constexpr std::uint16_t kNeverExported = 1000;
constexpr int kProgressStep = 256;

std::string FieldLine(int id, std::span<const std::uint8_t> data)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = "Field " + std::to_string(id) + " (" + std::to_string(data.size()) + " bytes): ";
    line.reserve(line.size() + data.size() * 3);
    for (const std::uint8_t b : data) {
        line += kDigits[b >> 4];
        line += kDigits[b & 0x0F];
        line += ' ';
    }
    return line;
}

// Appends "Field ID (N bytes): XX XX ... " and the line end to `out`
// without a string of its own per line.
void AppendFileLine(std::string &out, int id, std::span<const std::uint8_t> data)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char number[16];
    out += "Field ";
    out.append(number, std::to_chars(number, number + sizeof number, id).ptr);
    out += " (";
    out.append(number, std::to_chars(number, number + sizeof number, data.size()).ptr);
    out += " bytes): ";
    const std::size_t at = out.size();
    out.resize(at + data.size() * 3);
    char *p = out.data() + at;
    for (const std::uint8_t b : data) {
        *p++ = kDigits[b >> 4];
        *p++ = kDigits[b & 0x0F];
        *p++ = ' ';
    }
    out += "\r\n";
}

// Every field the file has a line for, in its order: `line` gets the id and
// the data bytes. Returns the ids whose record runs past the image's end:
// their missing bytes cannot be shown, and a line with fewer bytes than its
// length would hand Varsolen a wrong field.
template <typename OnLine>
std::vector<int> ForEachExportedField(std::span<const std::uint8_t> image, const FieldSearch &search,
                                      const ExportProgress &progress, OnLine &&line)
{
    std::vector<int> skipped;
    const auto add = [&](int id, std::int32_t offset, int length) {
        if (static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > image.size()) {
            skipped.push_back(id);
            return;
        }
        line(id, image.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
    };

    std::int32_t offset = 0;
    if (search.SearchFieldZero(offset) == kFieldZeroLength)
        add(0, offset, kFieldZeroLength);
    for (int id = 1; id < kFieldIdCount; ++id) {
        const int length = search.SearchField(static_cast<std::uint16_t>(id), offset);
        if (progress && id % kProgressStep == 0)
            progress(id);
        if (length == 0 || id == kNeverExported)
            continue;
        add(id, offset, length);
    }
    return skipped;
}

} // namespace

std::string FieldExport::FileBytes() const
{
    std::string bytes;
    std::size_t size = 0;
    for (const auto &line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const auto &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

FieldExport ExportFields(std::span<const std::uint8_t> image, const ExportProgress &progress)
{
    const FieldIndex index(image);
    return ExportFields(image, index, progress);
}

FieldExport ExportFields(std::span<const std::uint8_t> image, const FieldSearch &search,
                         const ExportProgress &progress)
{
    FieldExport result;
    result.skippedIds = ForEachExportedField(image, search, progress, [&](int id, std::span<const std::uint8_t> data) {
        result.lines.push_back(FieldLine(id, data));
    });
    return result;
}

std::vector<int> WriteExport(std::span<const std::uint8_t> image, const ExportSink &sink)
{
    std::string piece;
    // A line holds at most 256 data bytes: one more never overruns by much.
    piece.reserve(kExportPiece + 1024);
    const auto skipped =
        ForEachExportedField(image, FieldIndex(image), {}, [&](int id, std::span<const std::uint8_t> data) {
            AppendFileLine(piece, id, data);
            if (piece.size() >= kExportPiece) {
                sink(piece);
                piece.clear();
            }
        });
    if (!piece.empty())
        sink(piece);
    return skipped;
}

} // namespace quorvane
