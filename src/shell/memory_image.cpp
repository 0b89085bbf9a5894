/*
 * Holds an image's bytes in a heap array or an adopted mapping; both routes end in Reset, which
 * replaces the buffer together with its matching deleter.
 */
#include "shell/memory_image.h"

#include <sys/mman.h>

#include <algorithm>

namespace quorvane {

void MemoryImage::Release::operator()(std::uint8_t *data) const
{
    // Zero marks a heap array; otherwise this is the mapping's full length.
    if (mapped != 0)
        ::munmap(data, mapped);
    else
        delete[] data;
}

void MemoryImage::Reset(std::uint8_t *data, Release release, std::size_t size, bool truncated)
{
    m_buffer = std::unique_ptr<std::uint8_t[], Release>(data, release);
    // A 6,000,000-byte mapping counts as 5,000,004 bytes here but is still unmapped whole.
    m_size = static_cast<std::int32_t>(std::min(size, static_cast<std::size_t>(ImageCapacity)));
    m_truncated = truncated;
}

std::uint8_t *MemoryImage::Allocate(std::size_t size, bool truncated)
{
    size = std::min(size, static_cast<std::size_t>(ImageCapacity));
    // Left uninitialised: the caller must write every byte before reading.
    Reset(std::make_unique_for_overwrite<std::uint8_t[]>(size).release(), Release{0}, size, truncated);
    return m_buffer.get();
}

void MemoryImage::AdoptMapping(const void *data, std::size_t mapped, std::size_t size, bool truncated)
{
    // Never written through: Bytes() hands out only const access.
    Reset(static_cast<std::uint8_t *>(const_cast<void *>(data)), Release{mapped}, size, truncated);
}

FillOutcome MemoryImage::Fill(std::span<const std::uint8_t> bytes)
{
    const bool truncated = bytes.size() > static_cast<std::size_t>(ImageCapacity);
    if (truncated)
        bytes = bytes.first(ImageCapacity);
    // Allocate frees the old buffer before the copy, so `bytes` must not view this image.
    std::ranges::copy(bytes, Allocate(bytes.size(), truncated));
    return Outcome();
}

} // namespace quorvane
