#include "platform/posix/write_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace quorvane {

namespace {

// The process's instance, with a count of the writes seen per watch and
// of the users of each watch.
class Watches {
public:
    static Watches &Instance()
    {
        // Never closed: it lives as long as the process.
        static Watches *watches = new Watches;
        return *watches;
    }

    // The watch on fd's file and the writes it had seen; -1 where none.
    std::pair<int, unsigned long long> Add(int fd)
    {
        const std::lock_guard lock(m_mutex);
        if (m_fd < 0)
            return {-1, 0};
        // Through the open file's own name in /proc, so the watch is on the
        // file opened even when its path now names another.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const int watch = ::inotify_add_watch(m_fd, self.c_str(), IN_MODIFY);
        if (watch < 0)
            return {-1, 0};
        Drain();
        Entry &entry = m_entries[watch];
        ++entry.users;
        return {watch, entry.writes};
    }

    void Remove(int watch)
    {
        const std::lock_guard lock(m_mutex);
        Drain();
        const auto entry = m_entries.find(watch);
        if (entry == m_entries.end() || --entry->second.users > 0)
            return;
        m_entries.erase(entry);
        (void)::inotify_rm_watch(m_fd, watch);
    }

    [[nodiscard]] bool WrittenSince(int watch, unsigned long long since)
    {
        const std::lock_guard lock(m_mutex);
        if (!Drain())
            return true;
        const auto entry = m_entries.find(watch);
        return entry == m_entries.end() || entry->second.writes != since;
    }

private:
    struct Entry {
        unsigned long long writes = 0;
        int users = 0;
    };

    Watches() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

    // Counts the events waiting; false when the instance cannot be read,
    // so that writes may go unseen.
    bool Drain()
    {
        alignas(inotify_event) char events[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t n = ::read(m_fd, events, sizeof events);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno == EAGAIN;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                // Lost events may have been writes to any file watched now.
                if (event->mask & IN_Q_OVERFLOW) {
                    for (auto &[watch, entry] : m_entries)
                        ++entry.writes;
                }
                // Any event counts, as a write would: the file's watch may
                // have ended (its file system unmounted). A watch removed
                // meanwhile leaves its last events behind, for no one.
                if (const auto entry = m_entries.find(event->wd); entry != m_entries.end())
                    ++entry->second.writes;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::mutex m_mutex;
    int m_fd = -1;
    std::map<int, Entry> m_entries;
};

} // namespace

WriteWatch::WriteWatch(int fd)
{
    std::tie(m_watch, m_since) = Watches::Instance().Add(fd);
}

WriteWatch::~WriteWatch()
{
    Stop();
}

WriteWatch::WriteWatch(WriteWatch &&other) noexcept
    : m_watch(std::exchange(other.m_watch, -1)), m_since(other.m_since)
{
}

WriteWatch &WriteWatch::operator=(WriteWatch &&other) noexcept
{
    if (this != &other) {
        Stop();
        m_watch = std::exchange(other.m_watch, -1);
        m_since = other.m_since;
    }
    return *this;
}

bool WriteWatch::Written() const
{
    return m_watch >= 0 && Watches::Instance().WrittenSince(m_watch, m_since);
}

void WriteWatch::Stop()
{
    if (m_watch >= 0)
        Watches::Instance().Remove(std::exchange(m_watch, -1));
}

} // namespace quorvane
