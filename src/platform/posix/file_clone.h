#pragma once

// Copying one open file into another without passing every byte through
// memory: a clone of the extents where the file system shares them (XFS,
// btrfs), a copy inside the kernel otherwise, and plain reads and writes
// where neither is offered.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace quorvane {

// Makes `to` (open for writing, empty) share all of `from`'s bytes. False,
// with nothing changed, where the file system cannot (other file system,
// no reflink support); the caller then copies.
[[nodiscard]] bool CloneFile(int from, int to);

// Copies up to `count` bytes at `pos` of `from` to the same offset of `to`
// and returns how many were copied, 0 at the end of `from`. Raises
// std::system_error on a failure.
[[nodiscard]] std::size_t CopyFileRange(int from, int to, std::int64_t pos, std::size_t count);
// The same from offset pos of `from` to offset toPos of `to`.
[[nodiscard]] std::size_t CopyFileRangeTo(int from, std::int64_t pos, int to, std::int64_t toPos,
                                          std::size_t count);

} // namespace quorvane
