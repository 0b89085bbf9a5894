#pragma once

// Waits for a write() under way on an open file to end, as far as the file
// system lets a reader see one: ext4, btrfs and tmpfs hold the file's lock
// for the whole of a write() call and take the same lock, shared, to seek
// for data, so lseek(SEEK_DATA) returns only once the write has ended.
// Elsewhere (XFS, FAT, NFS) it returns at once. Nothing is changed or read.
//
// A reader without a read lease (shell/fields/image_file.h) calls it before
// its second read: a write that was under way during the first read, even
// one stalled on its disk, has then ended and left the bytes it changed.

namespace quorvane {

void AwaitWriteUnderWay(int fd);

} // namespace quorvane
