#pragma once

// The offset typed into Go to: a number as Find Field reads one ("$1F",
// "0x1F", "x1F" hexadecimal, decimal otherwise), or a distance from the
// cursor with a leading "+" or "-" ("+$10", "-16").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

struct OffsetEntry {
    // The byte to go to, inside the document.
    std::optional<std::int32_t> offset;
    // Why there is none, as one sentence for the dialog.
    std::string error;
};

// `cursor` is the cursor's offset, `size` the document's size in bytes.
[[nodiscard]] OffsetEntry ParseOffsetEntry(std::string_view text, std::int64_t cursor, std::int64_t size);

} // namespace quorvane
