/*
 * Copies bytes between two open descriptors by whichever way the kernel accepts. CloneFile makes a
 * single request for the whole file, while the range calls use copy_file_range and turn to a read
 * and write through a buffer when the kernel refuses the pair of files. A range call may copy less
 * than asked, so a caller repeats it with advanced offsets until it has enough or gets 0.
 */
#include "platform/posix/file_clone.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace quorvane {

bool CloneFile(int from, int to)
{
    return ::ioctl(to, FICLONE, from) == 0;
}

namespace {

std::size_t CopyThroughMemory(int from, std::int64_t pos, int to, std::int64_t toPos, std::size_t count)
{
    // At most 1 MiB moves in one call: a count of 3 MiB returns 1048576 at best, and the caller
    // asks again for the rest.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const auto piece = std::make_unique_for_overwrite<char[]>(std::min(count, kPiece));
    const std::size_t want = std::min(count, kPiece);
    ssize_t got = 0;
    do
        got = ::pread(from, piece.get(), want, pos);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw std::system_error(errno, std::generic_category(), "read");
    for (ssize_t done = 0; done < got;) {
        const ssize_t n = ::pwrite(to, piece.get() + done, static_cast<std::size_t>(got - done), toPos + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), "write");
        done += n;
    }
    return static_cast<std::size_t>(got);
}

} // namespace

std::size_t CopyFileRange(int from, int to, std::int64_t pos, std::size_t count)
{
    return CopyFileRangeTo(from, pos, to, pos, count);
}

std::size_t CopyFileRangeTo(int from, std::int64_t pos, int to, std::int64_t toPos, std::size_t count)
{
    for (;;) {
        // Set afresh for each try. Because the offsets are passed by pointer, the kernel leaves
        // both descriptors' own file positions alone.
        off_t in = pos;
        off_t out = toPos;
        const ssize_t n = ::copy_file_range(from, &in, to, &out, count, 0);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno == EINTR)
            continue;
        // Not offered between these files (older kernels across file
        // systems, some special file systems): the bytes go through memory.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)
            return CopyThroughMemory(from, pos, to, toPos, count);
        throw std::system_error(errno, std::generic_category(), "copy");
    }
}

} // namespace quorvane
