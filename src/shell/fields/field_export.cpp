#include "shell/fields/field_export.h"

#include "platform/posix/hex_bytes.h"
#include "shell/fields/field_index.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace quorvane {

namespace {

constexpr std::uint16_t kNeverExported = 1000;
constexpr int kProgressStep = 256;

// Appends "Field ID (N bytes): XX XX ... " to `out` without a string of
// its own per line. N is the length the record declares; the bytes are
// those inside the image, fewer than N for a record cut by the image's end.
void AppendLine(std::string &out, int id, int length, std::span<const std::uint8_t> data)
{
    char number[16];
    out += "Field ";
    out.append(number, std::to_chars(number, number + sizeof number, id).ptr);
    out += " (";
    out.append(number, std::to_chars(number, number + sizeof number, length).ptr);
    out += " bytes): ";
    AppendHexBytes(out, data, " ");
}

// Every field the file has a line for, in its order: `line` gets the id,
// the declared length and the data bytes inside the image. A record that
// runs past the image's end still gets its line, since Varsolen expects
// one for every field found, but only with the bytes that exist; the
// returned list names those records.
template <typename OnLine>
std::vector<CutRecord> ForEachExportedField(std::span<const std::uint8_t> image, const FieldSearch &search,
                                            const ExportProgress &progress, OnLine &&line)
{
    std::vector<CutRecord> cut;
    const auto add = [&](int id, std::int32_t offset, int length) {
        const auto at = std::min(static_cast<std::size_t>(offset), image.size());
        const std::size_t present = std::min(static_cast<std::size_t>(length), image.size() - at);
        if (present < static_cast<std::size_t>(length))
            cut.push_back({id, length, static_cast<int>(present)});
        line(id, length, image.subspan(at, present));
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
    return cut;
}

} // namespace

std::string ExportFileName(std::string_view imageFileName)
{
    std::string name(imageFileName);
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name + ".TXT";
}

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
    result.cutRecords =
        ForEachExportedField(image, search, progress, [&](int id, int length, std::span<const std::uint8_t> data) {
            std::string line;
            AppendLine(line, id, length, data);
            result.lines.push_back(std::move(line));
        });
    return result;
}

std::vector<CutRecord> WriteExport(std::span<const std::uint8_t> image, const ExportSink &sink)
{
    std::string piece;
    // A line holds at most 256 data bytes: one more never overruns by much.
    piece.reserve(kExportPiece + 1024);
    const auto cut =
        ForEachExportedField(image, FieldIndex(image), {}, [&](int id, int length, std::span<const std::uint8_t> data) {
            AppendLine(piece, id, length, data);
            piece += "\r\n";
            if (piece.size() >= kExportPiece) {
                sink(piece);
                piece.clear();
            }
        });
    if (!piece.empty())
        sink(piece);
    return cut;
}

} // namespace quorvane
