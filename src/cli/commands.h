#pragma once

// The commands of quorvane-cli; each returns the process's exit status.

#include "cli/cli_arguments.h"

namespace quorvane::cli {

inline constexpr int kStatusNotFound = 1;
inline constexpr int kStatusFailure = 2;

[[nodiscard]] int RunFind(const Arguments &arguments);
[[nodiscard]] int RunExtract(const Arguments &arguments);
[[nodiscard]] int RunList(const Arguments &arguments);
[[nodiscard]] int RunDiff(const Arguments &arguments);
[[nodiscard]] int RunSearch(const Arguments &arguments);
[[nodiscard]] int RunInspect(const Arguments &arguments);

} // namespace quorvane::cli
