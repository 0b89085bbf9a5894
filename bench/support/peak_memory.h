#pragma once
// The process's memory as the kernel counts it, for benchmark counters.

#include <fstream>
#include <string>

namespace quorvane::bench {

// A field of /proc/self/status in KiB ("VmHWM:" the peak resident size,
// "VmRSS:" the current one); -1 when missing.
inline long StatusKiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

inline long PeakRssKiB()
{
    return StatusKiB("VmHWM:");
}

// Starts a new peak from the current resident size (Linux 4.0 and later).
inline void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace quorvane::bench
