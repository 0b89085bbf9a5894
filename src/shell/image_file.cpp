#include "shell/image_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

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
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool ImageFile::Fail(std::string reason)
{
    m_errorText = std::move(reason);
    Close();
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
    return "The file changed while it was read (its size or modification time is not what it was); "
           "nothing was opened. Try again when nothing else writes to it.";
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
    if (::fstat(m_fd, &m_opened) != 0)
        return Fail(ErrnoText(errno));
    if (!S_ISREG(m_opened.st_mode))
        return Fail(NotRegularText(m_opened.st_mode));
    return true;
}

bool ImageFile::Unchanged()
{
    struct stat now {};
    if (::fstat(m_fd, &now) != 0)
        return Fail(ErrnoText(errno));
    const bool same = now.st_size == m_opened.st_size && now.st_mtim.tv_sec == m_opened.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == m_opened.st_mtim.tv_nsec;
    // A write within the clock's last tick can leave the time as it was;
    // a byte beyond the old end still shows that it grew.
    std::uint8_t beyond = 0;
    if (!same || ReadAt(m_fd, &beyond, 1, m_opened.st_size) != 0)
        return Fail(ChangedText());
    return true;
}

bool ImageFile::ReadImage(MemoryImage &image)
{
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(Size(), ImageCapacity));
    MemoryImage next;
    const ssize_t got = ReadAt(m_fd, next.Allocate(count, Size() > ImageCapacity), count, 0);
    if (got < 0)
        return Fail(ErrnoText(errno));
    if (static_cast<std::size_t>(got) != count || !Unchanged())
        return Fail(ChangedText());
    image = std::move(next);
    return true;
}

} // namespace quorvane

namespace quorvane {

bool ImageFile::MapImage(MemoryImage &image)
{
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(Size(), ImageCapacity));
    if (count == 0)
        return ReadImage(image);
    // Populated at once: one call maps the cached pages instead of a fault
    // for each of them.
    void *data = ::mmap(nullptr, count, PROT_READ, MAP_PRIVATE | MAP_POPULATE, m_fd, 0);
    if (data == MAP_FAILED)
        return ReadImage(image);
    MemoryImage next;
    next.AdoptMapping(data, count, count, Size() > ImageCapacity);
    // A file cut short before the mapping was made would fault on access.
    if (!Unchanged())
        return false;
    image = std::move(next);
    return true;
}

} // namespace quorvane
