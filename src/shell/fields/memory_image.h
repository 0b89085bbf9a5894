#pragma once

// The window's own copy of the last opened BIN file. Field searches, the
// Find Field report and the export read these bytes; edits in the hex editor
// never reach them.
//
// The bytes are held in memory sized to them, never more than ImageCapacity
// and never zero-filled first: a tiny image costs what a tiny file costs.
// Bytes beyond ImageSize are not part of the image, so nothing of an earlier,
// longer file is kept to be found by mistake.

#include "platform/posix/guarded_mapping.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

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
    // Copies `bytes` (at most their first ImageCapacity) and sets ImageSize.
    [[nodiscard]] FillOutcome Fill(std::span<const std::uint8_t> bytes);

    // Makes room for `size` bytes (at most ImageCapacity), uninitialised, and
    // returns it for the caller to fill: the way a reader puts a file's bytes
    // in place without a copy. `truncated` tells that the source was longer.
    [[nodiscard]] std::uint8_t *Allocate(std::size_t size, bool truncated);
    // Takes a mapping whose first `size` bytes (at most ImageCapacity) are
    // the image; it is unmapped with the image.
    void AdoptMapping(GuardedMapping mapping, std::size_t size, bool truncated);
    // The file under a mapped image was cut while mapped: some of Bytes()
    // read as zeros instead of the file's bytes. Never for bytes in memory.
    [[nodiscard]] bool MappingCut() const { return m_mapping && m_mapping->Cut(); }

    [[nodiscard]] std::int32_t ImageSize() const { return m_size; }
    [[nodiscard]] FillOutcome Outcome() const { return m_truncated ? FillOutcome::Truncated : FillOutcome::Complete; }
    // Offsets 0 to ImageSize - 1: what every search and report works on.
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return {m_data, static_cast<std::size_t>(m_size)}; }

private:
    void SetSize(std::size_t size, bool truncated);

    // One of the two holds the bytes, m_data points at them.
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::optional<GuardedMapping> m_mapping;
    const std::uint8_t *m_data = nullptr;
    std::int32_t m_size = 0;
    bool m_truncated = false;
};

} // namespace quorvane
