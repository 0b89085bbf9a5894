/*
 * Holds an image either in an owned buffer or in an adopted file mapping; switching to one drops
 * the other, and m_data and the size are set again each time.
 */
#include "shell/fields/memory_image.h"

#include <algorithm>
#include <utility>

namespace quorvane {

void MemoryImage::SetSize(std::size_t size, bool truncated)
{
    m_size = static_cast<std::int32_t>(std::min(size, static_cast<std::size_t>(ImageCapacity)));
    m_truncated = truncated;
}

std::uint8_t *MemoryImage::Allocate(std::size_t size, bool truncated)
{
    size = std::min(size, static_cast<std::size_t>(ImageCapacity));
    m_mapping.reset();
    m_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    m_data = m_buffer.get();
    SetSize(size, truncated);
    return m_buffer.get();
}

void MemoryImage::AdoptMapping(GuardedMapping mapping, std::size_t size, bool truncated)
{
    m_buffer.reset();
    m_mapping = std::move(mapping);
    m_data = m_mapping->Data();
    // Also limited to the mapping's own size, so Bytes() cannot reach past it.
    SetSize(std::min(size, m_mapping->Size()), truncated);
}
FillOutcome MemoryImage::Fill(std::span<const std::uint8_t> bytes)
{
    const bool truncated = bytes.size() > static_cast<std::size_t>(ImageCapacity);
    if (truncated)
        bytes = bytes.first(ImageCapacity);
    // Allocate releases the old storage before the copy starts, so the source must not be this
    // image's own Bytes().
    std::ranges::copy(bytes, Allocate(bytes.size(), truncated));
    return Outcome();
}

} // namespace quorvane
