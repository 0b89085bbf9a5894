#pragma once

// The command line of quorvane-cli.

#include <optional>
#include <string>
#include <vector>

namespace quorvane::cli {

enum class Command { Help, Find, Extract };

struct Arguments {
    Command command = Command::Help;
    std::string image;
    std::string number;                // find: the text as it would be typed
    std::optional<std::string> infos;  // find: --infos FILE
    std::optional<std::string> output; // extract: -o FILE; none or "-" is standard output
};

struct ParseResult {
    std::optional<Arguments> arguments;
    std::string error; // set when arguments is none
};

// Only the option names below are options, so that numbers such as -1 and
// -$1 reach find as typed; "--" ends the options.
[[nodiscard]] ParseResult ParseArguments(const std::vector<std::string> &args);

[[nodiscard]] const char *UsageText();

} // namespace quorvane::cli
