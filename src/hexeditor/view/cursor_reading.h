#pragma once
// What assistive technology reads out for the editor's cursor: the offset,
// the byte there with the character the character pane shows for it, the
// pane, and how many bytes are selected: "Offset 0x0104 (260), byte 0x41
// (65), character "A", hex pane, 9 bytes selected". A control character
// shown as itself is left out.

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane {

struct CursorReading {
    std::int32_t offset = 0;
    std::optional<std::uint8_t> byte; // none in an empty document
    char32_t shown = 0;               // the character pane's character for it
    bool charPane = false;
    std::int32_t selected = 0;
};

[[nodiscard]] std::string CursorReadingText(const CursorReading &reading);

} // namespace quorvane
