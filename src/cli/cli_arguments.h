#pragma once

// The command line of quorvane-cli, read by glibc's getopt_long: options
// may stand anywhere, before or after the command and its images; a value
// follows its option (-o FILE, --output FILE) or is joined to it (-oFILE,
// --output=FILE); long options are known by their whole names only, never
// by a shortened one. An argument that begins with "-" is an option, and an
// unknown one is an error, so a file whose name begins with "-" goes after
// "--". "-" alone is standard input. The one exception is the NUMBER of
// `find IMAGE NUMBER`: "-" followed by a digit or "$" (-1, -$FB) reaches it
// as typed, since no option begins so. An option with a value is given at
// most once, and a FILE or DIR is never empty (an unset variable in a
// script is refused rather than read as "/"); --version stands alone.

#include <optional>
#include <string>
#include <vector>

namespace quorvane::cli {

enum class Command { Help, Version, Find, Extract, List, Diff, Search, Inspect };

struct Arguments {
    Command command = Command::Help;
    // Help: the command whose help is asked; Help for the whole help.
    Command topic = Command::Help;
    // "-" is standard input.
    std::vector<std::string> images;
    std::string number;                     // find: the text as it would be typed
    std::string offset;                     // inspect: OFFSET as typed
    std::optional<std::string> infos;       // find: --infos FILE
    std::optional<std::string> output;      // extract: -o FILE; none or "-" is standard output
    std::optional<std::string> directory;   // extract: -d DIR, one export per image
    std::optional<std::string> hex;         // search: --hex BYTES
    std::optional<std::string> text;        // search: --text TEXT, in UTF-8
    std::optional<std::string> translation; // search --text: ansi, oem, ascii, mac or ebcdic
    bool ignoreCase = false;                // search --text
    bool json = false;                      // find, list, diff, search, inspect
};

struct ParseResult {
    std::optional<Arguments> arguments;
    std::string error; // set when arguments is none
};

// `args` without the program's name. getopt_long keeps its state in
// globals: one parse at a time.
[[nodiscard]] ParseResult ParseArguments(const std::vector<std::string> &args);

} // namespace quorvane::cli
