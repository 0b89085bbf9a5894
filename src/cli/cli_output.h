#pragma once

// Messages and output of quorvane-cli.

#include <string>
#include <string_view>

namespace quorvane::cli {

// One line on standard error: "quorvane-cli: NAME: TEXT", control
// characters in NAME and TEXT (which may quote a path) escaped.
void Complain(std::string_view name, std::string_view text);

// Writes all bytes to standard output. The first failure (a full disk, a
// closed pipe) is said once on standard error; nothing is written after
// it, and every later call fails at once without a word, so that a run
// over many images says it once and can stop. False on failure.
[[nodiscard]] bool WriteStandardOutput(std::string_view bytes);
// Standard output failed earlier in this run.
[[nodiscard]] bool StandardOutputFailed();

// How messages and JSON name an image: "-" is "standard input".
[[nodiscard]] std::string ImageName(const std::string &path);
// The same for lines of text output, control characters escaped.
[[nodiscard]] std::string ShownImageName(const std::string &path);

} // namespace quorvane::cli
