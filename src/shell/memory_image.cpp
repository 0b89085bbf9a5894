#include "shell/memory_image.h"

#include <algorithm>

namespace quorvane {

MemoryImage::MemoryImage() : m_buffer(ImageCapacity, 0) {}

FillOutcome MemoryImage::Fill(std::span<const std::uint8_t> bytes)
{
    const bool truncated = bytes.size() > static_cast<std::size_t>(ImageCapacity);
    if (truncated)
        bytes = bytes.first(ImageCapacity);
    std::copy(bytes.begin(), bytes.end(), m_buffer.begin());
    m_size = static_cast<std::int32_t>(bytes.size());
    return truncated ? FillOutcome::Truncated : FillOutcome::Complete;
}

} // namespace quorvane
