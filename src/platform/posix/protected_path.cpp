/*
 * Resolves a path with one openat per name, holding a single folder descriptor that moves along,
 * and ends with that folder, the last name in it and, if the name exists, a descriptor of the
 * file. The names still to visit wait in a queue; a followed link puts its own names at the front,
 * so they pass through the same loop and the same checks. Failures go through Fail, which closes
 * both descriptors and keeps the error, and each Resolve first drops the result of the one before.
 */
#include "platform/posix/protected_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

// The same limit the kernel applies to link chains.
constexpr int kMaxLinkHops = 40;

// The names of a path, in order. A trailing slash asks for a folder, which
// the "." it becomes here says.
std::deque<std::string> NamesOf(const std::string &path)
{
    // Empty names vanish: "/tmp//a/" gives "tmp", "a", "." and "/" gives just ".". Whether the
    // path was absolute is lost here, so the caller looks at its first character.
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.emplace_back(path, start, slash - start);
        start = slash + 1;
    }
    if (!path.empty() && path.back() == '/')
        names.emplace_back(".");
    return names;
}

// A path for messages, as the user would write it.
std::string Join(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsSharedSticky(const struct stat &folder)
{
    // Both bits are needed: mode 1777 counts, 0777 and 1755 do not.
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

} // namespace

ProtectedPath::~ProtectedPath()
{
    Close();
}

void ProtectedPath::Close()
{
    if (m_folder >= 0)
        ::close(m_folder);
    if (m_file >= 0)
        ::close(m_file);
    m_folder = -1;
    m_file = -1;
}

bool ProtectedPath::Fail(int errorNumber)
{
    return Fail(errorNumber, std::generic_category().message(errorNumber));
}

bool ProtectedPath::Fail(int errorNumber, std::string text)
{
    // The error number came by value, so a close() that changes errno cannot alter what is
    // recorded.
    Close();
    m_errorNumber = errorNumber;
    m_errorText = std::move(text);
    return false;
}

bool ProtectedPath::Resolve(const std::string &path)
{
    Close();
    m_name.clear();
    m_status = {};
    m_errorNumber = 0;
    m_errorText.clear();
    if (path.empty())
        return Fail(ENOENT);

    const auto openRoot = [this] {
        if (m_folder >= 0)
            ::close(m_folder);
        m_folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        return m_folder >= 0;
    };
    std::deque<std::string> names = NamesOf(path);
    std::string shown = path.front() == '/' ? "/" : "";
    m_folder = ::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return Fail(errno);

    for (int hops = 0; !names.empty();) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        // These names can only mean a folder, so as the last name they are refused. ".." is opened
        // from the held folder, so after a followed link it leads to the real parent, not to the
        // name before it in the text.
        if (name == "." || name == "..") {
            if (last)
                return Fail(EISDIR);
            if (name == "..") {
                const int parent = ::openat(m_folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (parent < 0)
                    return Fail(errno);
                ::close(std::exchange(m_folder, parent));
            }
            shown = Join(shown, name);
            continue;
        }
        // Opened before it is looked at: what is looked at is what was opened.
        const int fd = ::openat(m_folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Only a missing last name is a success, with m_file left at -1; a missing name
            // earlier in the path fails with ENOENT.
            if (errno == ENOENT && last) {
                m_name = name;
                return true;
            }
            return Fail(errno);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int error = errno;
            ::close(fd);
            return Fail(error);
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat folder {};
            if (::fstat(m_folder, &folder) != 0) {
                const int error = errno;
                ::close(fd);
                return Fail(error);
            }
            // The folder judged is the one the link lies in. In a root-owned /tmp of mode 1777,
            // user 1000 follows links of 1000 and of root, but not one of 1001.
            if (IsSharedSticky(folder) && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) {
                ::close(fd);
                return Fail(EACCES, "Permission denied: " + Join(shown, name) +
                                        " is another user's link in a shared folder and is not followed");
            }
            // Counted over the whole path: the 40th link is still followed, the 41st gives ELOOP.
            if (++hops > kMaxLinkHops) {
                ::close(fd);
                return Fail(ELOOP);
            }
            std::vector<char> text(PATH_MAX + 1);
            // The empty name reads the link that fd itself holds, so a name swapped since the open
            // changes nothing.
            const ssize_t n = ::readlinkat(fd, "", text.data(), text.size() - 1);
            const int error = errno;
            ::close(fd);
            if (n < 0)
                return Fail(error);
            if (n == 0)
                return Fail(ENOENT);
            const std::string link(text.data(), static_cast<std::size_t>(n));
            std::deque<std::string> linked = NamesOf(link);
            // With "c" still to visit, a link to "x/y" makes the queue x, y, c. A relative link
            // goes on from m_folder, which still is the link's own folder.
            names.insert(names.begin(), linked.begin(), linked.end());
            if (link.front() == '/') {
                if (!openRoot())
                    return Fail(errno);
                shown = "/";
            }
            if (names.empty())
                return Fail(EISDIR);
            continue;
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) {
                ::close(fd);
                return Fail(ENOTDIR);
            }
            ::close(std::exchange(m_folder, fd));
            shown = Join(shown, name);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            return Fail(EISDIR);
        }
        // Ownership of fd passes to m_file. Devices and pipes get here too, so the caller must
        // check the type in m_status.
        m_file = fd;
        m_status = st;
        m_name = name;
        return true;
    }
    // A path of slashes only: the root folder.
    return Fail(EISDIR);
}

} // namespace quorvane
