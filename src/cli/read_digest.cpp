#include "cli/read_digest.h"

#include "platform/posix/write_barrier.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string_view>

namespace quorvane::cli {

namespace {

std::size_t HashOf(std::span<const std::uint8_t> bytes)
{
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

// Reads exactly count bytes at pos; false when the file ends first or
// cannot be read.
bool ReadExactly(int fd, std::uint8_t *buffer, std::size_t count, std::int64_t pos)
{
    while (count > 0) {
        const ssize_t n = ::pread(fd, buffer, count, static_cast<off_t>(pos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        pos += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void ReadDigest::Add(std::span<const std::uint8_t> bytes, std::int64_t pos)
{
    m_reads.push_back({pos, bytes.size(), HashOf(bytes)});
}

bool ReadDigest::StillHeldBy(int fd) const
{
    if (m_reads.empty())
        return true;
    // A write under way during the first reads, even a stalled one, ends
    // first where that can be seen: it then shows in the bytes it changed.
    AwaitWriteUnderWay(fd);
    const std::size_t largest = std::ranges::max(m_reads, {}, &Read::count).count;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(largest);
    return std::ranges::all_of(m_reads, [&](const Read &read) {
        return ReadExactly(fd, buffer.get(), read.count, read.pos) &&
               HashOf({buffer.get(), read.count}) == read.hash;
    });
}

} // namespace quorvane::cli
