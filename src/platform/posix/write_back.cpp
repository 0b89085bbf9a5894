/*
 * Hands byte ranges of a file to sync_file_range, either to start their writing or to wait for it.
 */
#include "platform/posix/write_back.h"

#include <fcntl.h>

namespace quorvane {

void StartWriteBack(int fd, std::int64_t pos, std::int64_t count)
{
    // A count of 0 would mean everything from pos to the end of the file.
    if (count > 0)
        (void)::sync_file_range(fd, pos, count, SYNC_FILE_RANGE_WRITE);
}

void AwaitWriteBack(int fd, std::int64_t pos, std::int64_t count)
{
    if (count > 0)
        (void)::sync_file_range(fd, pos, count,
                                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

} // namespace quorvane
