#pragma once

#include <string>

namespace quorvane {

// True when both paths name one existing file (same device and inode),
// through links and other names alike.
[[nodiscard]] bool SameFile(const std::string &a, const std::string &b);

} // namespace quorvane
