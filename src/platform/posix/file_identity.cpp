/*
 * Turns a stat result into a comparable value, so that a later look at a path can be checked
 * against an earlier one. The path and descriptor lookups share one conversion, so their results
 * can be compared with each other.
 */
#include "platform/posix/file_identity.h"

namespace quorvane {

FileIdentity IdentityOf(const struct stat &info)
{
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),        static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::int64_t>(info.st_size),        static_cast<std::int64_t>(info.st_mtim.tv_sec),
                        static_cast<std::int64_t>(info.st_mtim.tv_nsec), static_cast<std::int64_t>(info.st_ctim.tv_sec),
                        static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
}

std::optional<FileIdentity> IdentityOfFile(const std::string &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

std::optional<FileIdentity> IdentityOfOpenFile(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

bool FileChangedSince(const std::string &path, const FileIdentity &identity)
{
    const auto now = IdentityOfFile(path);
    // One differing field is enough for a change; a stat that fails gives false.
    return now && *now != identity;
}

} // namespace quorvane
