#pragma once

// Messages and output of quorvane-cli.

#include "shell/memory_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// One line on standard error: "quorvane-cli: NAME: TEXT".
void Complain(std::string_view name, std::string_view text);

// Writes all bytes to standard output; the reason on failure.
[[nodiscard]] std::optional<std::string> WriteStandardOutput(std::string_view bytes);

// How messages name an image: "-" is "standard input".
[[nodiscard]] std::string ImageName(const std::string &path);

// Reads IMAGE ("-" for standard input) as the window's memory image
// would hold, at most ImageCapacity. Complains and returns nothing when it
// cannot be read, and warns when only part of it fits.
[[nodiscard]] std::optional<MemoryImage> LoadImage(const std::string &path);

// All of standard input, for a command that looks at more than an image
// holds. Complains and returns nothing when it cannot be read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadWholeStandardInput();

} // namespace quorvane::cli
