#pragma once

// Steering when the kernel writes a file's dirty pages to the disk, for a
// large copy that must reach the disk anyway (a save, synced before its
// rename). Left to the kernel's own timing, a copy of a whole image piles up
// gigabytes of dirty pages that the final fsync then writes all at once, and
// that push the kernel's flusher into writing other files' pages (the
// private document's) in the middle of it. Started as the copy goes, the
// writing overlaps the copying and never piles up.
//
// Only a hint: durability still comes from fsync alone. Every failure is
// ignored (a file system without the call simply writes later).

#include <cstdint>

namespace quorvane {

// Starts writing the dirty pages of [pos, pos + count) of fd without
// waiting for them.
void StartWriteBack(int fd, std::int64_t pos, std::int64_t count);

// Writes [pos, pos + count) of fd and waits until it is on its way to the
// disk; the pages stay cached. Bounds how far a copy runs ahead of the disk.
void AwaitWriteBack(int fd, std::int64_t pos, std::int64_t count);

} // namespace quorvane
