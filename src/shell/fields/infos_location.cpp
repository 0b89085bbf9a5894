#include "shell/fields/infos_location.h"

#include "shell/fields/field_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#ifndef QUORVANE_DATA_DIR
#define QUORVANE_DATA_DIR "/usr/local/share/quorvane"
#endif

namespace quorvane {

namespace {

std::string Environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Join(const std::string &folder, const std::string &name)
{
    if (folder.empty() || folder.ends_with('/'))
        return folder + name;
    return folder + '/' + name;
}

// The share folder of an install whose programs are in executableFolder
// (PREFIX/bin gives PREFIX/share/quorvane); empty for a folder with no
// parent. The folder comes from /proc/self/exe, which names no symbolic
// links, so the lexical parent is the real one.
std::string InstalledBesideData(const std::string &executableFolder)
{
    std::filesystem::path folder = std::filesystem::path(executableFolder).lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    if (folder.empty() || folder == folder.root_path() || !folder.has_parent_path())
        return {};
    return (folder.parent_path() / "share" / "quorvane").string();
}

} // namespace

InfosPlaces InfosSearchEnvironment()
{
    InfosPlaces places;
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    places.configHome = Environment("XDG_CONFIG_HOME");
    if (!places.configHome.starts_with('/')) {
        const std::string home = Environment("HOME");
        places.configHome = home.empty() ? std::string() : Join(home, ".config");
    }
    places.dataFolder = QUORVANE_DATA_DIR;
    return places;
}

std::vector<std::string> InfosCandidates(const std::string &executableFolder, const InfosPlaces &places)
{
    std::vector<std::string> candidates{Join(executableFolder, kInfosFileName)};
    const auto add = [&candidates](const std::string &folder) {
        if (folder.empty())
            return;
        std::string path = Join(folder, kInfosFileName);
        // An install to the configured prefix names its data folder twice.
        if (std::ranges::find(candidates, path) == candidates.end())
            candidates.push_back(std::move(path));
    };
    if (!places.configHome.empty())
        add(Join(places.configHome, "quorvane"));
    add(InstalledBesideData(executableFolder));
    add(places.dataFolder);
    return candidates;
}

std::string FindInfosFile(const std::string &executableFolder, const InfosPlaces &places)
{
    const auto candidates = InfosCandidates(executableFolder, places);
    const auto readable = std::ranges::find_if(candidates, [](const std::string &path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
    });
    return readable != candidates.end() ? *readable : candidates.front();
}

} // namespace quorvane
