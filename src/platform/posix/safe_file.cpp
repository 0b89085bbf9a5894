#include "platform/posix/safe_file.h"

#include "platform/posix/file_clone.h"
#include "platform/posix/write_back.h"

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
#include <fstream>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

// Larger writes gain nothing and would hold a single syscall for long.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;
// A copy's step: large enough for the kernel's copy to run at full speed,
// small enough that the disk keeps up step by step.
constexpr std::int64_t kCopyStep = std::int64_t{16} << 20;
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

// The name of an open file that path calls follow to the file itself,
// whatever name it has now.
std::string ProcPathOf(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Six letters and digits for a partial file's name; O_EXCL makes them
// unique, so they need not be unguessable.
std::string RandomLetters()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters(6, ' ');
    std::ranges::generate(letters, [&] { return kLetters[pick(random)]; });
    return letters;
}

bool IsPartialName(std::string_view name)
{
    return name.size() > kPartialSuffix.size() + 8 && name.front() == '.' && name.ends_with(kPartialSuffix);
}

// RemoveStalePartialFiles within a folder held open (O_PATH will do).
void RemoveStalePartialFilesAt(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(dir)) {
        if (IsPartialName(entry->d_name))
            stale.emplace_back(entry->d_name);
    }
    for (const std::string &name : stale) {
        const int fd = ::openat(listing, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Only our own files, and only those no living save holds.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(listing, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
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
    if (!m_partialName.empty()) {
        ::unlinkat(m_place.Folder(), m_partialName.c_str(), 0);
        m_partialName.clear();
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
    if (!m_place.Resolve(m_targetPath))
        return Fail(m_place.ErrorNumber(), m_place.ErrorText());

    if (m_place.File() >= 0) {
        const struct stat &st = m_place.FileStatus();
        // A device or pipe cannot be replaced by renaming a file over it.
        if (!S_ISREG(st.st_mode))
            return Fail(EINVAL, "Not a regular file");
        // Renaming would get past a read-only target; writing in place would not.
        if (::faccessat(m_place.Folder(), m_place.Name().c_str(), W_OK, 0) != 0)
            return Fail(errno);
        KeepAttributesOf(ProcPathOf(m_place.File()), st);
        m_targetLinks = st.st_nlink;
        m_replaced = KeyOf(st);
    }
    if (!m_attributeSource.empty()) {
        struct stat source {};
        if (::stat(m_attributeSource.c_str(), &source) != 0)
            return Fail(errno);
        KeepAttributesOf(m_attributeSource, source);
    }
    if (!m_batch || m_batch->FirstVisit(m_place.Folder()))
        RemoveStalePartialFilesAt(m_place.Folder());
    return CreatePartial();
}

bool SafeFileWriter::CreatePartial()
{
    const std::string prefix = "." + m_place.Name().substr(0, kMaxBaseLength) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + RandomLetters() + std::string(kPartialSuffix);
        const int fd =
            ::openat(m_place.Folder(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return Fail(errno);
        // The lock tells a save running at the same time that this one lives.
        (void)::flock(fd, LOCK_EX | LOCK_NB);
        m_fd = fd;
        m_partialName = std::move(name);
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return Fail(errno);
        m_new = KeyOf(st);
        return true;
    }
    return Fail(EEXIST);
}

namespace {

std::optional<FileKey> FolderKey(int folder)
{
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return std::nullopt;
    return KeyOf(st);
}

} // namespace

SafeWriteBatch::~SafeWriteBatch()
{
    (void)SyncAll();
}

bool SafeWriteBatch::FirstVisit(int folder)
{
    const std::optional<FileKey> key = FolderKey(folder);
    if (!key)
        return true;
    if (std::ranges::find(m_visited, *key) != m_visited.end())
        return false;
    m_visited.push_back(*key);
    return true;
}

void SafeWriteBatch::Pending(int folder)
{
    const std::optional<FileKey> key = FolderKey(folder);
    if (!key || std::ranges::any_of(m_pending, [&](const auto &noted) { return noted.first == *key; }))
        return;
    // fsync needs a descriptor opened for reading; an O_PATH one is refused.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        m_pending.emplace_back(*key, fd);
}

bool SafeWriteBatch::SyncAll()
{
    bool synced = true;
    for (const auto &[key, fd] : m_pending) {
        // Some file systems (FAT through FUSE) cannot sync a folder.
        if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
            synced = false;
        ::close(fd);
    }
    m_pending.clear();
    return synced;
}

void RemoveStalePartialFiles(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    RemoveStalePartialFilesAt(fd);
    ::close(fd);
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
        m_written += written;
    }
    return true;
}

bool SafeFileWriter::CopyFrom(int source, std::int64_t expectedSize, const CopyProgress &progress)
{
    if (Failed())
        return false;
    if (m_fd < 0)
        return Fail(EBADF, "File not open");
    const std::int64_t start = m_written;
    std::int64_t pos = 0;
    try {
        if (m_customWrite) {
            const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
            for (;;) {
                ssize_t got = 0;
                do
                    got = ::pread(source, chunk.get(), kChunkSize, pos);
                while (got < 0 && errno == EINTR);
                if (got < 0)
                    return Fail(errno);
                if (got == 0)
                    break;
                if (!Write(chunk.get(), static_cast<std::size_t>(got)))
                    return false;
                pos += got;
                if (progress)
                    progress(pos);
            }
        } else {
            for (;;) {
                std::int64_t stepped = 0;
                while (stepped < kCopyStep) {
                    const std::size_t got = CopyFileRangeTo(source, pos + stepped, m_fd, start + pos + stepped,
                                                            static_cast<std::size_t>(kCopyStep - stepped));
                    if (got == 0)
                        break;
                    stepped += static_cast<std::int64_t>(got);
                }
                if (stepped == 0)
                    break;
                // This step goes to the disk while the next is copied; the
                // one before waits for the disk, so the dirty pages stay
                // within two steps whatever the file's size.
                StartWriteBack(m_fd, start + pos, stepped);
                if (pos >= kCopyStep)
                    AwaitWriteBack(m_fd, start + pos - kCopyStep, kCopyStep);
                pos += stepped;
                m_written += stepped;
                if (progress)
                    progress(pos);
                if (stepped < kCopyStep)
                    break;
            }
        }
    } catch (const std::system_error &error) {
        return Fail(error.code().value() != 0 ? error.code().value() : EIO);
    }
    if (expectedSize >= 0 && pos != expectedSize)
        return Fail(EIO, "The document changed size while it was copied");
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
    if (::renameat(m_place.Folder(), m_partialName.c_str(), m_place.Folder(), m_place.Name().c_str()) != 0)
        return Fail(errno);
    m_partialName.clear();
    m_committed = true;

    if (m_batch) {
        m_batch->Pending(m_place.Folder());
        return true;
    }
    // Makes the rename itself durable; the data is already safe, so a
    // failure here is not reported.
    const int dir = ::openat(m_place.Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
