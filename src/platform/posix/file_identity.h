#pragma once
// What tells a file on disk from the same name with other contents: the
// device and inode it lives on, its size, its time of last modification and
// its time of last status change. The change time cannot be set back by a
// program (touch -d sets only the modification time), so a rewrite that puts
// the old modification time back still shows. Taken when a file is read or
// written, compared before it is overwritten.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

[[nodiscard]] FileIdentity IdentityOf(const struct stat &info);

// The identity of the file a path names (links followed), or nothing when
// there is none or it cannot be asked.
[[nodiscard]] std::optional<FileIdentity> IdentityOfFile(const std::string &path);
// The same for an open file.
[[nodiscard]] std::optional<FileIdentity> IdentityOfOpenFile(int fd);

// Whether the file at path is no longer the one that identity was taken
// from: replaced, rewritten or resized. A file that is gone has not changed
// in this sense: writing there overwrites nothing.
[[nodiscard]] bool FileChangedSince(const std::string &path, const FileIdentity &identity);

} // namespace quorvane
