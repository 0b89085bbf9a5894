#pragma once

// Base64 (RFC 4648, section 4: the standard alphabet, '=' padding, no line
// breaks), how --json hands over bytes that are not text, as ripgrep's
// JSON output does.

#include <string>
#include <string_view>

namespace quorvane::cli {

[[nodiscard]] std::string Base64(std::string_view bytes);

} // namespace quorvane::cli
