#include "platform/posix/tick_count.h"

#include <chrono>

namespace quorvane {

std::uint32_t GetTickCount()
{
    // steady_clock counts from boot on Linux and never jumps with the wall clock.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

} // namespace quorvane
