#include "shell/fields/image_file.h"

#include "platform/posix/write_barrier.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>

namespace quorvane {

namespace {

std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

const char *TypeName(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Reads exactly count bytes at pos; the count read, fewer only at the end.
ssize_t ReadAt(int fd, std::uint8_t *buffer, std::size_t count, off_t pos)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, pos + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

ImageFile::~ImageFile()
{
    Close();
}

void ImageFile::Close()
{
    m_lease.Release();
    if (m_fd >= 0)
        ::close(m_fd);
    m_watch.Stop();
    m_fd = -1;
}

void ImageFile::WatchWrites()
{
    m_watch = WriteWatch(m_fd);
}

// A write or a cut since the watch began. The event comes when a write
// ends, so one under way when the file was opened counts as well.
bool ImageFile::Written() const
{
    return m_watch.Written();
}

bool ImageFile::Fail(std::string reason)
{
    m_errorText = std::move(reason);
    Close();
    return false;
}

bool ImageFile::FailChanged(bool beingWritten)
{
    Fail(beingWritten ? BeingWrittenText() : ChangedText());
    m_changed = true;
    m_beingWritten = beingWritten;
    return false;
}

std::string ImageFile::TooLargeText(std::int64_t size)
{
    return "The file holds " + std::to_string(size) + " bytes; the editor opens files of at most " +
           std::to_string(kMaxDocumentFileSize) + " bytes (2 GiB - 1).";
}

std::string ImageFile::GrewTooLargeText()
{
    return "The file is larger than " + std::to_string(kMaxDocumentFileSize) +
           " bytes (2 GiB - 1), the most the editor opens.";
}

std::string ImageFile::ChangedText()
{
    return "The file changed while it was read (it was written to, or its size or times are not what they "
           "were); nothing was opened. Try again when nothing else writes to it.";
}

std::string ImageFile::BeingWrittenText()
{
    return "Another program has the file open for writing, so it may have changed while it was read; nothing "
           "was opened. Try again when nothing else writes to it.";
}

std::string ImageFile::NotRegularText(mode_t mode)
{
    if (S_ISDIR(mode))
        return ErrnoText(EISDIR);
    return std::string("It is ") + TypeName(mode) + "; only regular files are opened.";
}

bool ImageFile::Open(const std::string &path)
{
    Close();
    m_errorText.clear();
    m_changed = false;
    m_beingWritten = false;
    m_leased = false;
    m_opened = {};
    // Looked at before opening: opening a device or a terminal can have
    // effects of its own, and a pipe would wait for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail(ErrnoText(errno));
    if (!S_ISREG(st.st_mode))
        return Fail(NotRegularText(st.st_mode));
    // Without blocking all the same: the name may be swapped for a pipe
    // between the look and the open.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return Fail(ErrnoText(errno));
    // Watched before its size and times are taken: a write between the two
    // then shows either way.
    WatchWrites();
    if (::fstat(m_fd, &m_opened) != 0)
        return Fail(ErrnoText(errno));
    if (!S_ISREG(m_opened.st_mode))
        return Fail(NotRegularText(m_opened.st_mode));
    return true;
}

bool ImageFile::KeepWritersOut()
{
    if (!m_lease.Held() && m_lease.Take(m_fd) == ReadLease::Outcome::Writers)
        return FailChanged(true);
    m_leased = m_lease.Held();
    return true;
}

bool ImageFile::Unchanged()
{
    const bool broken = m_lease.Broken();
    m_lease.Release();
    if (broken)
        return FailChanged();
    return StillAsOpened();
}

bool ImageFile::StillAsOpened()
{
    if (m_fd < 0)
        return Fail(ErrnoText(EBADF));
    struct stat now {};
    if (::fstat(m_fd, &now) != 0)
        return Fail(ErrnoText(errno));
    const auto sameTime = [](const timespec &a, const timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // The change time cannot be set back, so a rewrite that restores the
    // modification time still shows there.
    const bool same = now.st_size == m_opened.st_size && sameTime(now.st_mtim, m_opened.st_mtim) &&
                      sameTime(now.st_ctim, m_opened.st_ctim);
    // A write within the clock's last tick can leave the times as they
    // were; a byte beyond the old end still shows that it grew.
    std::uint8_t beyond = 0;
    if (!same || Written() || ReadAt(m_fd, &beyond, 1, m_opened.st_size) != 0)
        return FailChanged();
    return true;
}

bool ImageFile::StillHolds(std::span<const std::uint8_t> bytes, std::int64_t pos) const
{
    // Small enough for the stack, large enough for few calls: an image is
    // read again in some eighty of them.
    std::array<std::uint8_t, std::size_t{1} << 16> chunk;
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t count = std::min(chunk.size(), bytes.size() - done);
        const off_t at = static_cast<off_t>(pos + static_cast<std::int64_t>(done));
        if (ReadAt(m_fd, chunk.data(), count, at) != static_cast<ssize_t>(count) ||
            !std::equal(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count),
                        bytes.begin() + static_cast<std::ptrdiff_t>(done)))
            return false;
        done += count;
    }
    return true;
}

bool ImageFile::Unchanged(std::span<const std::uint8_t> bytes, std::int64_t pos)
{
    // After any write under way has ended where the file system lets that
    // be seen, and before the check of size and times, so that a write the
    // second read overlaps still shows there.
    if (m_fd >= 0 && !m_leased) {
        AwaitWriteUnderWay(m_fd);
        if (!StillHolds(bytes, pos))
            return FailChanged();
    }
    return Unchanged();
}

bool ImageFile::Unchanged(const MemoryImage &image)
{
    if (image.MappingCut())
        return FailChanged();
    return Unchanged(image.Bytes(), 0);
}

bool ImageFile::ReadImage(MemoryImage &image)
{
    if (!KeepWritersOut())
        return false;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(Size(), ImageCapacity));
    MemoryImage next;
    const ssize_t got = ReadAt(m_fd, next.Allocate(count, Size() > ImageCapacity), count, 0);
    if (got < 0)
        return Fail(ErrnoText(errno));
    if (static_cast<std::size_t>(got) != count)
        return FailChanged();
    if (!Unchanged())
        return false;
    image = std::move(next);
    return true;
}

bool ImageFile::MapImage(MemoryImage &image)
{
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(Size(), ImageCapacity));
    if (count == 0)
        return ReadImage(image);
    if (!KeepWritersOut())
        return false;
    // A mapping follows the file: with no lease, nothing would be left to
    // compare the second read with.
    if (!m_leased)
        return ReadImage(image);
    auto mapping = GuardedMapping::Map(m_fd, count);
    if (!mapping)
        return ReadImage(image);
    MemoryImage next;
    next.AdoptMapping(std::move(*mapping), count, Size() > ImageCapacity);
    // Cut or changed since Open: no use going on. The lease stays for the
    // caller's use of the bytes.
    if (next.MappingCut())
        return FailChanged();
    if (!StillAsOpened())
        return false;
    image = std::move(next);
    return true;
}

} // namespace quorvane
