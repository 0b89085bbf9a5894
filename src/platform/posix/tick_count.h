#pragma once

#include <cstdint>

namespace quorvane {

// Milliseconds since the system started, wrapping at 2^32 like the tick
// counter that names the editor's temporary files.
[[nodiscard]] std::uint32_t GetTickCount();

} // namespace quorvane
