#include "platform/posix/write_barrier.h"

#include <unistd.h>

namespace quorvane {

void AwaitWriteUnderWay(int fd)
{
    // Where the data lies does not matter (a file of holes only answers
    // ENXIO); the wait for the lock is the point.
    (void)::lseek(fd, 0, SEEK_DATA);
}

} // namespace quorvane
