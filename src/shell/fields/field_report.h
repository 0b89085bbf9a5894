#pragma once

// The Find Field report: the memo lines for a typed field number and what
// the window selects afterwards. Beeping, the memo and the editor selection
// stay with the caller.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

inline constexpr const char *kInfosFileName = "infos.ini";
inline constexpr const char *kInfosSection = "Field Infos";
// GetPrivateProfileString's 2048-character buffer leaves room for 2047.
inline constexpr std::size_t kDescriptionLimit = 2047;

enum class FieldReportOutcome {
    Found,
    NotFound,
    // The text did not convert: `lines` are the two error lines, to be
    // appended under the memo's content without clearing it.
    ConversionError,
};

struct FieldReport {
    FieldReportOutcome outcome = FieldReportOutcome::NotFound;
    // UTF-8. For Found and NotFound the memo is cleared before them.
    std::vector<std::string> lines;
    // Found: the record's data offset and the length its header announces;
    // the window selects dataOffset to dataOffset + dataLength - 1.
    std::int32_t dataOffset = -1;
    std::int32_t dataLength = 0;
    // Found: how many of those data bytes lie inside the image (less than
    // dataLength only for a record running past the image's end).
    std::int32_t presentLength = 0;
};

// Raw description bytes for a key (the text as typed); empty when none.
using DescriptionLookup = std::function<std::string(std::string_view key)>;

// A description's raw bytes as the report shows them: UTF-8, cut at a NUL
// and at kDescriptionLimit characters.
[[nodiscard]] std::string DescriptionLine(std::string_view raw);

// Looks the key up in section "Field Infos" of the INI file at `path`.
[[nodiscard]] DescriptionLookup InfosFileLookup(std::string path);

// `image` is offsets 0 to ImageSize - 1 of the memory image.
[[nodiscard]] FieldReport BuildFieldReport(std::span<const std::uint8_t> image, std::string_view typedText,
                                           const DescriptionLookup &describe);

} // namespace quorvane
