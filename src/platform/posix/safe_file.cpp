#include "platform/posix/safe_file.h"

#include "platform/posix/file_clone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

// Larger writes gain nothing and would hold a single syscall for long.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;
// The same limit the kernel applies to link chains.
constexpr int kMaxLinkHops = 40;
// Room left in a file name for the ".XXXXXX" of mkstemp and the leading dot.
constexpr std::size_t kMaxBaseLength = 200;

std::string DirectoryOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the links of the last path component until a non-link or a missing
// name; a dangling link therefore yields the file it would create.
bool ResolveLinks(const std::string &path, std::string &resolved, int &error)
{
    resolved = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return true;
            error = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(resolved.c_str(), target.data(), target.size() - 1);
        if (n < 0) {
            error = errno;
            return false;
        }
        std::string link(target.data(), static_cast<std::size_t>(n));
        if (link.empty() || link.front() != '/') {
            const auto slash = resolved.rfind('/');
            if (slash != std::string::npos)
                link = resolved.substr(0, slash + 1) + link;
        }
        resolved = std::move(link);
    }
    error = ELOOP;
    return false;
}

// The process umask without changing it: reading it through umask(2) would
// briefly set another one for every thread.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

SafeFileWriter::SafeFileWriter(std::string targetPath, WriteFunction writeFunction)
    : m_targetPath(std::move(targetPath)), m_write(std::move(writeFunction))
{
    m_customWrite = static_cast<bool>(m_write);
    if (!m_write)
        m_write = [](int fd, const void *data, std::size_t size) { return ::write(fd, data, size); };
}

SafeFileWriter::~SafeFileWriter()
{
    if (!m_committed)
        RemovePartial();
}

bool SafeFileWriter::Fail(int errorNumber)
{
    return Fail(errorNumber, std::generic_category().message(errorNumber));
}

bool SafeFileWriter::Fail(int errorNumber, std::string text)
{
    if (m_errorNumber == 0) {
        m_errorNumber = errorNumber;
        m_errorText = std::move(text);
    }
    RemovePartial();
    return false;
}

void SafeFileWriter::RemovePartial()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_partialPath.empty()) {
        ::unlink(m_partialPath.c_str());
        m_partialPath.clear();
    }
}

bool SafeFileWriter::Open()
{
    if (Failed())
        return false;
    if (m_fd >= 0 || m_committed)
        return Fail(EBUSY, "Already opened");
    if (m_targetPath.empty())
        return Fail(ENOENT);

    int error = 0;
    if (!ResolveLinks(m_targetPath, m_resolvedPath, error))
        return Fail(error);

    struct stat st {};
    if (::stat(m_resolvedPath.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(EISDIR);
        // A device or pipe cannot be replaced by renaming a file over it.
        if (!S_ISREG(st.st_mode))
            return Fail(EINVAL, "Not a regular file");
        // Renaming would get past a read-only target; writing in place would not.
        if (::access(m_resolvedPath.c_str(), W_OK) != 0)
            return Fail(errno);
        m_targetExists = true;
        m_targetMode = st.st_mode & 07777;
        m_targetOwner = st.st_uid;
        m_targetGroup = st.st_gid;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }

    std::string base = BaseOf(m_resolvedPath).substr(0, kMaxBaseLength);
    std::string pattern = DirectoryOf(m_resolvedPath) + "/." + base + ".XXXXXX";
    // mkostemp creates the name exclusively with mode 0600.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    m_fd = fd;
    m_partialPath = std::move(pattern);
    return true;
}

bool SafeFileWriter::Write(const void *data, std::size_t size)
{
    if (Failed())
        return false;
    if (m_fd < 0)
        return Fail(EBADF, "File not open");
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const std::size_t chunk = std::min(size, kChunkSize);
        const ssize_t written = m_write(m_fd, bytes, chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        if (written == 0)
            return Fail(EIO);
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SafeFileWriter::CloneFrom(int source)
{
    if (Failed() || m_fd < 0 || m_customWrite)
        return false;
    return CloneFile(source, m_fd);
}

bool SafeFileWriter::Commit()
{
    if (Failed())
        return false;
    if (m_fd < 0)
        return Fail(EBADF, "File not open");

    if (m_targetExists) {
        // Keeping owner and group only works with the right to do so; the
        // permission bits below matter more and do not depend on it.
        if (m_targetOwner != ::geteuid() || m_targetGroup != ::getegid())
            (void)::fchown(m_fd, m_targetOwner, m_targetGroup);
        if (::fchmod(m_fd, m_targetMode) != 0)
            return Fail(errno);
    } else if (::fchmod(m_fd, 0666 & ~CurrentUmask()) != 0) {
        return Fail(errno);
    }
    if (::fsync(m_fd) != 0)
        return Fail(errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        return Fail(errno);
    if (::rename(m_partialPath.c_str(), m_resolvedPath.c_str()) != 0)
        return Fail(errno);
    m_partialPath.clear();
    m_committed = true;

    // Makes the rename itself durable; the data is already safe, so a
    // failure here is not reported.
    const int dir = ::open(DirectoryOf(m_resolvedPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

void SafeFileWriter::Abort()
{
    if (!m_committed)
        RemovePartial();
}

SafeWriteResult WriteFileSafely(const std::string &path, std::string_view bytes,
                                SafeFileWriter::WriteFunction writeFunction)
{
    SafeFileWriter writer(path, std::move(writeFunction));
    if (writer.Open() && writer.Write(bytes) && writer.Commit())
        return {true, 0, {}};
    return {false, writer.ErrorNumber(), writer.ErrorText()};
}

} // namespace quorvane
