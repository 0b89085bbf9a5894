#pragma once

// The window's own copy of the last opened BIN file. Field searches, the
// Find Field report and the export read these bytes; edits in the hex editor
// never reach them.

#include <cstdint>
#include <span>
#include <vector>

namespace quorvane {

inline constexpr std::int32_t ImageCapacity = 5'000'004;

enum class FillOutcome {
    Complete,
    // The source was longer than ImageCapacity; only its first ImageCapacity
    // bytes are held, so field searches cover only that much.
    Truncated,
};

class MemoryImage {
public:
    MemoryImage();

    // Copies `bytes` to the buffer from offset 0 and sets ImageSize. Bytes
    // beyond the new size keep what an earlier, longer file left there; they
    // are never part of the image.
    [[nodiscard]] FillOutcome Fill(std::span<const std::uint8_t> bytes);

    // The whole buffer of ImageCapacity bytes, stale tail included.
    [[nodiscard]] std::span<const std::uint8_t> ImageBuffer() const { return m_buffer; }
    [[nodiscard]] std::int32_t ImageSize() const { return m_size; }
    // Offsets 0 to ImageSize - 1: what every search and report works on.
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const
    {
        return std::span<const std::uint8_t>(m_buffer).first(static_cast<std::size_t>(m_size));
    }

private:
    std::vector<std::uint8_t> m_buffer;
    std::int32_t m_size = 0;
};

} // namespace quorvane
