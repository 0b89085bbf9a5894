#pragma once

// Watching open files for writes, through one inotify instance for the
// whole process. Closing an inotify instance waits for the kernel's grace
// period, a few milliseconds: a batch that read a thousand images, each
// under an instance of its own, spent seconds closing them. A watch is
// added and removed per file instead, on the one instance.
//
// Two watches on one file share the kernel's watch; each sees the writes
// that ended after it began. Safe to use from several threads.

namespace quorvane {

class WriteWatch {
public:
    WriteWatch() = default;
    // Starts watching the open file fd; Active() is false where the system
    // gives no watch, and then nothing is seen.
    explicit WriteWatch(int fd);
    ~WriteWatch();
    WriteWatch(const WriteWatch &) = delete;
    WriteWatch &operator=(const WriteWatch &) = delete;
    WriteWatch(WriteWatch &&other) noexcept;
    WriteWatch &operator=(WriteWatch &&other) noexcept;

    [[nodiscard]] bool Active() const { return m_watch >= 0; }
    // A write to the file (or a cut) ended since the watch began, or the
    // watch can no longer tell.
    [[nodiscard]] bool Written() const;
    void Stop();

private:
    int m_watch = -1;               // the kernel's watch descriptor
    unsigned long long m_since = 0; // writes the watch had seen when this began
};

} // namespace quorvane
