#pragma once

// Messages and output of quorvane-cli.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::cli {

// One line on standard error: "quorvane-cli: NAME: TEXT", control
// characters in NAME and TEXT (which may quote a path) escaped.
void Complain(std::string_view name, std::string_view text);

// Writes all bytes to standard output; the reason on failure.
[[nodiscard]] std::optional<std::string> WriteStandardOutput(std::string_view bytes);

// How messages and JSON name an image: "-" is "standard input".
[[nodiscard]] std::string ImageName(const std::string &path);
// The same for lines of text output, control characters escaped.
[[nodiscard]] std::string ShownImageName(const std::string &path);

} // namespace quorvane::cli
