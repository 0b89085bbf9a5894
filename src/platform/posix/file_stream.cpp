/*
 * Owns one descriptor and moves bytes with pread and pwrite, going on after a signal or a partial
 * transfer. A descriptor of -1 means nothing is owned: a move or Close leaves that value behind,
 * and the destructor then does nothing. ReadExact builds on ReadSome and turns a short result into
 * an error.
 */
#include "platform/posix/file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace quorvane {

namespace {

[[noreturn]] void ThrowErrno(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

FileStream::~FileStream()
{
    // A failed close goes unreported here; a caller that needs to know calls Close first.
    if (m_fd >= 0)
        ::close(m_fd);
}

FileStream::FileStream(FileStream &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileStream &FileStream::operator=(FileStream &&other) noexcept
{
    // Without this test a self-move would close the descriptor and keep its dead number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

std::size_t FileStream::ReadSome(void *buffer, std::int64_t pos, std::size_t count) const
{
    auto *out = static_cast<unsigned char *>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(pos + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno("read error");
        }
        // Zero is the end of the file: asking for 100 bytes with 60 left reads 60, then 0, and
        // returns 60.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void FileStream::ReadExact(void *buffer, std::int64_t pos, std::size_t count) const
{
    if (ReadSome(buffer, pos, count) != count)
        throw std::system_error(std::make_error_code(std::errc::io_error), "read beyond the end of the file");
}

void FileStream::WriteAll(const void *buffer, std::int64_t pos, std::size_t count)
{
    const auto *in = static_cast<const unsigned char *>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_fd, in + done, count - done, static_cast<off_t>(pos + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno("write error");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::int64_t FileStream::Size() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        ThrowErrno("cannot measure the file");
    return st.st_size;
}

void FileStream::SetSize(std::int64_t size)
{
    while (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR)
            ThrowErrno("cannot set the file size");
    }
}

void FileStream::Close()
{
    // Given up before closing, so the destructor cannot close the same number again if this
    // raises. Linux releases the descriptor even on EINTR, so that case is neither retried nor
    // reported.
    const int fd = std::exchange(m_fd, -1);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        ThrowErrno("cannot close the file");
}

} // namespace quorvane
