/*
 * Formats the fields of an image as text lines and joins them into the bytes of a file. The first
 * ExportFields builds a FieldIndex and hands it to the second, which asks the search for field 0
 * and then for each higher id in ascending order. Hits go through FieldLine into the result, or
 * into skippedIds when their data does not fit the image.
 */
#include "shell/field_export.h"

#include "shell/field_index.h"

#include <string>

namespace quorvane {

namespace {

constexpr std::uint16_t kNeverExported = 1000;
constexpr int kProgressStep = 256;

// Writes two hex digits and a space per byte, the last one included, which is why three characters
// are reserved for each: 0x4A becomes "4A ".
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
    // A record whose announced data runs past the image's end gets no line:
    // its missing bytes cannot be shown, and a line with fewer bytes than
    // its length would hand Varsolen a wrong field.
    const auto add = [&](int id, std::int32_t offset, int length) {
        // The sum is one past the last data byte, so a record ending exactly at the image's end
        // passes: offset 10 with length 6 in 16 bytes gives 16, which is not greater.
        if (static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > image.size()) {
            result.skippedIds.push_back(id);
            return;
        }
        result.lines.push_back(
            FieldLine(id, image.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length))));
    };

    std::int32_t offset = 0;
    if (search.SearchFieldZero(offset) == kFieldZeroLength)
        add(0, offset, kFieldZeroLength);
    for (int id = 1; id < kFieldIdCount; ++id) {
        const int length = search.SearchField(static_cast<std::uint16_t>(id), offset);
        // Runs before the skip below, so progress advances through ids that were not found too.
        if (progress && id % kProgressStep == 0)
            progress(id);
        if (length == 0 || id == kNeverExported)
            continue;
        add(id, offset, length);
    }
    return result;
}

} // namespace quorvane
