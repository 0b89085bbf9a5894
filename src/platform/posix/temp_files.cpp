/*
 * Finds a folder for temporary files, creates files by exclusive open, and probes for names
 * already in use.
 */
#include "platform/posix/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quorvane {

std::string SystemTempDirectory()
{
    // A TMPDIR that names no folder should not stop the editor while /tmp
    // is there.
    std::error_code error;
    std::string dir = std::filesystem::temp_directory_path(error).string();
    if (error) {
        if (!std::filesystem::is_directory("/tmp", error))
            throw std::runtime_error("no temporary folder");
        dir = "/tmp";
    }
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

FileStream CreatePrivateFile(const std::string &path)
{
    // O_EXCL makes the test for an existing name and the creation one step, so no other process
    // can slip in between.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create " + path);
    return FileStream(fd);
}

bool PathTaken(const std::string &path)
{
    struct stat st {};
    // A failure other than ENOENT, such as a folder that may not be searched, counts as taken.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace quorvane
