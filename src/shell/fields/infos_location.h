#pragma once

// Where the window and quorvane-cli read infos.ini: beside the executable
// first, as a portable copy expects; then the user's config folder; then
// PREFIX/share/quorvane for a program in PREFIX/bin, wherever the programs
// were installed to; then the data folder the programs were built for.

#include <string>
#include <vector>

namespace quorvane {

struct InfosPlaces {
    // $XDG_CONFIG_HOME, else $HOME/.config; empty when neither is known.
    std::string configHome;
    // The data folder of the prefix the programs were built for
    // (PREFIX/share/quorvane).
    std::string dataFolder;
};

// From the environment and the install prefix the program was built for.
[[nodiscard]] InfosPlaces InfosSearchEnvironment();

// The places in the order they are tried, each once.
[[nodiscard]] std::vector<std::string> InfosCandidates(const std::string &executableFolder, const InfosPlaces &places);

// The first candidate that can be read; the one beside the executable when
// none can, so that a missing file means "no descriptions" as before.
[[nodiscard]] std::string FindInfosFile(const std::string &executableFolder, const InfosPlaces &places);

} // namespace quorvane
