#pragma once

// What quorvane-cli --help and quorvane-cli COMMAND --help print. Each
// command's usage lines, its description and its options are written once
// here; the whole help is every command's part and the notes they share.

#include "cli/cli_arguments.h"

#include <string>
#include <string_view>

namespace quorvane::cli {

// The help of `topic`; Command::Help (or Version) gives the whole help.
[[nodiscard]] std::string HelpText(Command topic);

// The command named `name` ("find", ...); Command::Help for no command.
[[nodiscard]] Command CommandNamed(std::string_view name);

// The version the window's caption shows.
[[nodiscard]] const char *VersionText();

} // namespace quorvane::cli
