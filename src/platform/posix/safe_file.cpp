#include "platform/posix/safe_file.h"

#include "platform/posix/file_clone.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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
// Room left in a file name for the leading dot, ".XXXXXX" and the suffix.
constexpr std::size_t kMaxBaseLength = 200;
constexpr std::string_view kPartialSuffix = ".quorvane-partial";

// What a file system says when it cannot keep an owner, a mode or an
// attribute at all (FAT, some network shares) or the user may not set it:
// the save goes on without it.
bool IsRefusal(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

std::string UserName(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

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
        // The kernel's protected-symlinks rule: in a sticky folder anyone may
        // write to, only links of the user or of the folder's owner lead on.
        struct stat folder {};
        if (::stat(DirectoryOf(resolved).c_str(), &folder) != 0) {
            error = errno;
            return false;
        }
        const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
        if (shared && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) {
            error = -1;
            return false;
        }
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
    if (!ResolveLinks(m_targetPath, m_resolvedPath, error)) {
        if (error == -1)
            return Fail(EACCES, "Permission denied: " + m_targetPath +
                                    " is another user's link in a shared folder and is not followed");
        return Fail(error);
    }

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
        KeepAttributesOf(m_resolvedPath, st);
        m_targetLinks = st.st_nlink;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }
    if (!m_attributeSource.empty()) {
        struct stat source {};
        if (::stat(m_attributeSource.c_str(), &source) != 0)
            return Fail(errno);
        KeepAttributesOf(m_attributeSource, source);
    }

    const std::string folder = DirectoryOf(m_resolvedPath);
    RemoveStalePartialFiles(folder);
    std::string pattern = folder + "/." + BaseOf(m_resolvedPath).substr(0, kMaxBaseLength) + ".XXXXXX" +
                          std::string(kPartialSuffix);
    // mkostemps creates the name exclusively with mode 0600.
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(kPartialSuffix.size()), O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    // The lock tells a save running at the same time that this one lives.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    m_fd = fd;
    m_partialPath = std::move(pattern);
    return true;
}

void RemoveStalePartialFiles(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > kPartialSuffix.size() + 8 && name.front() == '.' &&
            name.substr(name.size() - kPartialSuffix.size()) == kPartialSuffix)
            stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string &name : stale) {
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Only our own files, and only those no living save holds.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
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

    if (!ApplyAttributes())
        return false;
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

void SafeFileWriter::KeepAttributesOf(const std::string &path, const struct stat &st)
{
    m_hasAttributes = true;
    m_attributePath = path;
    m_targetMode = st.st_mode & 07777;
    m_targetOwner = st.st_uid;
    m_targetGroup = st.st_gid;
}

bool SafeFileWriter::ApplyAttributes()
{
    if (!m_hasAttributes) {
        if (::fchmod(m_fd, 0666 & ~CurrentUmask()) != 0 && !IsRefusal(errno))
            return Fail(errno);
        return true;
    }
    // Owner and group first: changing them clears set-id bits, which the
    // mode below sets again.
    if (m_targetOwner != ::geteuid() || m_targetGroup != ::getegid()) {
        if (::fchown(m_fd, m_targetOwner, m_targetGroup) != 0) {
            if (!IsRefusal(errno))
                return Fail(errno);
            // A group member may still hand the file to the group.
            const bool groupKept = ::fchown(m_fd, static_cast<uid_t>(-1), m_targetGroup) == 0;
            if (m_targetOwner != ::geteuid())
                m_notes.push_back("The file now belongs to " + UserName(::geteuid()) + " instead of " +
                                  UserName(m_targetOwner) + ": only its owner or root can keep the owner.");
            if (!groupKept && m_targetGroup != ::getegid())
                m_notes.push_back("The file's group is now " + GroupName(::getegid()) + " instead of " +
                                  GroupName(m_targetGroup) + ".");
        }
    }
    if (::fchmod(m_fd, m_targetMode) != 0 && !IsRefusal(errno))
        return Fail(errno);

    // Extended attributes, POSIX ACLs among them (system.posix_acl_access),
    // after the mode: an ACL sets the group bits to its mask.
    const ssize_t listSize = ::listxattr(m_attributePath.c_str(), nullptr, 0);
    if (listSize > 0) {
        std::vector<char> names(static_cast<std::size_t>(listSize));
        const ssize_t got = ::listxattr(m_attributePath.c_str(), names.data(), names.size());
        for (std::size_t at = 0; got > 0 && at < static_cast<std::size_t>(got);) {
            const char *name = names.data() + at;
            at += std::char_traits<char>::length(name) + 1;
            const ssize_t valueSize = ::getxattr(m_attributePath.c_str(), name, nullptr, 0);
            if (valueSize < 0)
                continue;
            std::vector<char> value(static_cast<std::size_t>(valueSize));
            const ssize_t read = ::getxattr(m_attributePath.c_str(), name, value.data(), value.size());
            if (read < 0)
                continue;
            if (::fsetxattr(m_fd, name, value.data(), static_cast<std::size_t>(read), 0) != 0 && !IsRefusal(errno))
                return Fail(errno);
        }
    }
    if (m_targetLinks > 1)
        m_notes.push_back("The file had " + std::to_string(m_targetLinks - 1) +
                          " other hard link(s); they still show the old content.");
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
        return {true, 0, {}, writer.Notes()};
    return {false, writer.ErrorNumber(), writer.ErrorText(), {}};
}

} // namespace quorvane
