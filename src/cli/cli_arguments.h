#pragma once

// The command line of quorvane-cli.

#include <optional>
#include <string>
#include <vector>

namespace quorvane::cli {

enum class Command { Help, Version, Find, Extract, List, Diff, Search };

struct Arguments {
    Command command = Command::Help;
    // "-" is standard input.
    std::vector<std::string> images;
    std::string number;                     // find: the text as it would be typed
    std::optional<std::string> infos;       // find: --infos FILE
    std::optional<std::string> output;      // extract: -o FILE; none or "-" is standard output
    std::optional<std::string> directory;   // extract: -d DIR, one export per image
    std::optional<std::string> hex;         // search: --hex BYTES
    std::optional<std::string> text;        // search: --text TEXT, in UTF-8
    std::optional<std::string> translation; // search --text: ansi, oem, ascii, mac or ebcdic
    bool ignoreCase = false;                // search --text
    bool json = false;                      // find, list, diff, search
};

struct ParseResult {
    std::optional<Arguments> arguments;
    std::string error; // set when arguments is none
};

// Only the option names below are options, so that numbers such as -1 and
// -$1 reach find as typed; "--" ends the options.
[[nodiscard]] ParseResult ParseArguments(const std::vector<std::string> &args);

[[nodiscard]] const char *UsageText();

// The version the window's caption shows.
[[nodiscard]] const char *VersionText();

} // namespace quorvane::cli
