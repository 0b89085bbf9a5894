#pragma once

// Reads a value from an INI file as the Windows profile reader does: section
// and key names compare without regard to letter case, blanks around names
// and values are trimmed, one pair of matching quotes around a value is
// removed, a line starting with ";" is a comment, and the value is the rest
// of its line (";" and "," inside it stay). Values are returned as their raw
// bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvane {

// The value of `key` in `section` of INI text; none when either is missing.
[[nodiscard]] std::optional<std::string> ProfileValue(std::string_view iniText, std::string_view section,
                                                      std::string_view key);

// Every key of one section at once, for callers that look up many keys:
// the same answers as ProfileValue for each, from one pass over the text.
class ProfileSection {
public:
    ProfileSection() = default;
    ProfileSection(std::string_view iniText, std::string_view section);
    [[nodiscard]] std::optional<std::string> Value(std::string_view key) const;

private:
    // Keys in lower case; the first occurrence in the file wins, as for ProfileValue.
    std::unordered_map<std::string, std::string> m_values;
};

// An INI file larger than this is not read: a description file holds a few
// hundred lines, and a mistaken huge file would only fill memory.
inline constexpr std::int64_t kProfileSizeLimit = std::int64_t{16} << 20;

struct ProfileFile {
    // The file's text; none when it is missing or was refused.
    std::optional<std::string> text;
    // Why a file that is there was not read ("It is a named pipe (FIFO)...",
    // "larger than 16 MiB"); empty when it was read or is missing.
    std::string problem;
};

// Reads an INI file only when it is a regular file of at most
// kProfileSizeLimit bytes; a pipe or a device is refused without waiting
// on it or reading it.
[[nodiscard]] ProfileFile ReadProfileFile(const std::string &path);

// The same from a file; a missing, unreadable or refused file gives none.
[[nodiscard]] std::optional<std::string> ReadProfileString(const std::string &path, std::string_view section,
                                                           std::string_view key);

} // namespace quorvane
