#pragma once

// Writing a document over a user's file, and the backup copy made before
// it. Both go the safe way (platform/posix/safe_file.h): a new file beside
// the target, written whole, synced and renamed over it, keeping the owner,
// group, mode and extended attributes of the file it replaces. A failure
// leaves the target as it was and says why; nothing is ever half-written.
// The store decides when a save and a backup happen; this room does them.

#include "platform/posix/file_stream.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvane {

class DocumentSaver {
public:
    // Same contract as write(2), in place of the system call.
    using WriteFunction = std::function<ssize_t(int fd, const void *data, std::size_t size)>;
    // Told the bytes written and the total, once per chunk.
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    DocumentSaver(WriteFunction write, Progress progress);

    // Copies the regular file `from` to `to`, with from's own attributes: a
    // private image never turns readable through an old backup's mode.
    bool Backup(const std::string &from, const std::string &to);
    // Writes the whole document to `to`, cloning its extents where the file
    // system can.
    bool Write(const FileStream &document, const std::string &to);

    // Why the last step failed ("No space left on device").
    [[nodiscard]] const std::string &ErrorText() const { return m_error; }
    // What the last Write could not keep of the file it replaced.
    [[nodiscard]] const std::vector<std::string> &Notes() const { return m_notes; }

private:
    bool Fail(std::string reason);

    WriteFunction m_write;
    Progress m_progress;
    std::string m_error;
    std::vector<std::string> m_notes;
};

} // namespace quorvane
