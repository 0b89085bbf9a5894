#pragma once

// The export of every field to the text file Varsolen reads: one line per
// field found, field 0 first, then ids 1 to 16383 ascending (1000 never),
// each line ended by CR LF. A record cut by the image's end gets its line
// too, with its declared length and the bytes that lie inside the image.
// Asking for the file name, the progress bar and the message for an empty
// image stay with the caller.

#include "shell/fields/field_search.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// Called with the current id whenever it is a multiple of 256 (256 to
// 63 * 256), before that id's record is formatted.
using ExportProgress = std::function<void(int id)>;

// A record that runs past the end of the image: its line gives `length`,
// as the record declares it, and only the `present` bytes inside the image.
// No byte from beyond the image is ever written.
struct CutRecord {
    int id = 0;
    int length = 0;
    int present = 0;

    friend bool operator==(const CutRecord &, const CutRecord &) = default;
};

struct FieldExport {
    // Without line ends.
    std::vector<std::string> lines;
    // The records among them that run past the end of the image, in line order.
    std::vector<CutRecord> cutRecords;

    // The file's bytes: every line followed by CR LF; empty without lines.
    [[nodiscard]] std::string FileBytes() const;
};

// `image` is offsets 0 to ImageSize - 1; searches go through a FieldIndex.
[[nodiscard]] FieldExport ExportFields(std::span<const std::uint8_t> image, const ExportProgress &progress = {});
// The same through any search (the benchmark compares plain scans and the index).
[[nodiscard]] FieldExport ExportFields(std::span<const std::uint8_t> image, const FieldSearch &search,
                                       const ExportProgress &progress = {});

// Gets the file's bytes a piece at a time: whole lines, about
// kExportPiece bytes together.
using ExportSink = std::function<void(std::string_view piece)>;
inline constexpr std::size_t kExportPiece = std::size_t{1} << 16;

// The file's bytes as FileBytes() has them, handed on in pieces as they are
// formatted, for a caller that writes them out without holding the whole
// file (a full export of random bytes runs to megabytes); returns the
// records cut by the image's end.
[[nodiscard]] std::vector<CutRecord> WriteExport(std::span<const std::uint8_t> image, const ExportSink &sink);

// The name an export of an image is given: the image's file name with its
// last extension, if it has one, replaced by .TXT ("phone.bin" ->
// "phone.TXT", "dump" -> "dump.TXT", ".bin" -> ".bin.TXT"). Both the
// window's proposal and quorvane-cli's -d DIR use it.
[[nodiscard]] std::string ExportFileName(std::string_view imageFileName);

} // namespace quorvane
