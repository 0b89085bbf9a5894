#include "shell/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorvane {

namespace {

ImageFileRead Failure(int error)
{
    ImageFileRead result;
    result.errorText = std::generic_category().message(error);
    return result;
}

} // namespace

ImageFileRead ReadImageFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failure(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure(error);
    }

    ImageFileRead result;
    // One byte beyond the capacity tells a longer file without reading it all.
    result.bytes.resize(static_cast<std::size_t>(ImageCapacity) + 1);
    std::size_t filled = 0;
    while (filled < result.bytes.size()) {
        const ssize_t n = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return Failure(error);
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    result.bytes.resize(filled);
    result.bytes.shrink_to_fit();
    result.fileSize = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : static_cast<std::int64_t>(filled);
    result.ok = true;
    return result;
}

} // namespace quorvane
