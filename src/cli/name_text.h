#pragma once

// File names in quorvane-cli's text output. A name may hold any byte but
// '/' and NUL: a newline in it would forge a line of its own and an escape
// sequence would reach the terminal. Shown as `ls -b` shows them: control
// characters as C escapes (\n, \t, ...) or three octal digits (\033), the
// backslash doubled so that no escape is ambiguous, and every byte that is
// not part of well-formed UTF-8 in octal too (a Latin-1 \xE9 as \351): a
// terminal of another encoding could take it for a control (0x9B is CSI
// there). UTF-8 characters other than controls show as they are. JSON
// output has its own escaping.

#include <string>
#include <string_view>

namespace quorvane::cli {

[[nodiscard]] std::string EscapedText(std::string_view text);

} // namespace quorvane::cli
