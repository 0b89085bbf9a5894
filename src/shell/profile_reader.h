#pragma once

// Reads a value from an INI file as the Windows profile reader does: section
// and key names compare without regard to letter case, blanks around names
// and values are trimmed, one pair of matching quotes around a value is
// removed, a line starting with ";" is a comment, and the value is the rest
// of its line (";" and "," inside it stay). Values are returned as their raw
// bytes.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The value of `key` in `section` of INI text; none when either is missing.
[[nodiscard]] std::optional<std::string> ProfileValue(std::string_view iniText, std::string_view section,
                                                      std::string_view key);

// The same from a file; a missing or unreadable file gives none.
[[nodiscard]] std::optional<std::string> ReadProfileString(const std::string &path, std::string_view section,
                                                           std::string_view key);

} // namespace quorvane
