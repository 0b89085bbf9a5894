#pragma once

// File names in quorvane-cli's text output. A name may hold any byte but
// '/' and NUL: a newline in it would forge a line of its own and an escape
// sequence would reach the terminal. Shown as `ls -b` shows them: control
// characters as C escapes (\n, \t, ...) or three octal digits (\033), the
// backslash doubled so that no escape is ambiguous; everything else, other
// encodings included, as it is. JSON output has its own escaping.

#include <string>
#include <string_view>

namespace quorvane::cli {

[[nodiscard]] std::string EscapedText(std::string_view text);

} // namespace quorvane::cli
