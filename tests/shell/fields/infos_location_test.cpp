/*
 * Checks where infos.ini is looked for: first on real files in a scratch folder, then as a plain
 * list of candidate paths built from text, and last through the environment variables that supply
 * one of the places. The fixture lays out a prefix, a config folder and a configured data folder,
 * and the lookup is always asked from prefix/bin. The environment test changes variables of the
 * whole process, so it saves them before its loop and restores them after it.
 */
#include "shell/fields/infos_location.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// An install under PREFIX (prefix/bin, prefix/share/quorvane) whose programs
// were built for another data folder (configured/).
class InfosLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ofstream does not create missing folders, so without these Write() would fail
        // silently and leave no file to find.
        for (const char *folder : {"prefix/bin", "prefix/share/quorvane", "config/quorvane", "configured"})
            fs::create_directories(m_dir / folder);
        // The two places are used differently: the lookup adds quorvane/infos.ini to the first but
        // only infos.ini to the second.
        m_places = {(m_dir / "config").string(), (m_dir / "configured").string()};
    }

    void Write(const char *relative) { std::ofstream(m_dir / relative) << "[Field Infos]\n"; }
    [[nodiscard]] std::string Path(const char *relative) const { return (m_dir / relative).string(); }
    [[nodiscard]] std::string Found() const { return FindInfosFile(Path("prefix/bin"), m_places); }

    testing::ScratchFolder m_scratch{"quorvane-infos"};
    // Members are initialised in declaration order, so m_scratch must stay above this line.
    const fs::path &m_dir = m_scratch.Path();
    InfosPlaces m_places;
};

TEST_F(InfosLocationTest, BesideTheProgramThenConfigThenPrefixThenConfiguredData)
{
    EXPECT_EQ(Found(), Path("prefix/bin/infos.ini")) << "none anywhere: the one beside the program";
    // Files appear from the lowest priority to the highest and none is removed, so each check
    // shows that the new file beats all those written before it.
    Write("configured/infos.ini");
    EXPECT_EQ(Found(), Path("configured/infos.ini"));
    Write("prefix/share/quorvane/infos.ini");
    EXPECT_EQ(Found(), Path("prefix/share/quorvane/infos.ini"));
    Write("config/quorvane/infos.ini");
    EXPECT_EQ(Found(), Path("config/quorvane/infos.ini"));
    Write("prefix/bin/infos.ini");
    EXPECT_EQ(Found(), Path("prefix/bin/infos.ini"));
}

TEST_F(InfosLocationTest, AFolderOfThatNameIsNotAFile)
{
    // Both folders sit at places that rank above configured/, so the lookup has to pass over two
    // of them.
    fs::create_directory(m_dir / "config/quorvane/infos.ini");
    fs::create_directory(m_dir / "prefix/share/quorvane/infos.ini");
    Write("configured/infos.ini");
    // access() says a folder is readable; the lookup must not stop there.
    EXPECT_EQ(Found(), Path("configured/infos.ini"));
}

TEST(InfosCandidatesTest, PrefixOfTheProgramsFolder)
{
    using List = std::vector<std::string>;
    // The first candidate keeps the program's folder as spelled, while the prefix is worked out
    // from a tidied form: "/opt/q/./bin//" gives "/opt/q/share/quorvane". An empty place adds no
    // candidate.
    const struct {
        const char *executableFolder;
        InfosPlaces places;
        List expected;
    } cases[] = {
        {"/opt/q/bin",
         {"/home/u/.config", "/usr/share/quorvane"},
         {"/opt/q/bin/infos.ini", "/home/u/.config/quorvane/infos.ini", "/opt/q/share/quorvane/infos.ini",
          "/usr/share/quorvane/infos.ini"}},
        {"/opt/q/bin/", {}, {"/opt/q/bin/infos.ini", "/opt/q/share/quorvane/infos.ini"}},
        {"/opt/q/./bin//", {}, {"/opt/q/./bin//infos.ini", "/opt/q/share/quorvane/infos.ini"}},
        // Installed to the prefix it was built for: that folder once.
        {"/usr/bin", {"", "/usr/share/quorvane"}, {"/usr/bin/infos.ini", "/usr/share/quorvane/infos.ini"}},
        {"/bin", {}, {"/bin/infos.ini", "/share/quorvane/infos.ini"}},
        // No parent to look beside.
        {"/", {"", "/usr/share/quorvane"}, {"/infos.ini", "/usr/share/quorvane/infos.ini"}},
        {".", {}, {"./infos.ini"}},
        {"", {}, {"infos.ini"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InfosCandidates(c.executableFolder, c.places), c.expected) << c.executableFolder;
}

TEST(InfosSearchEnvironmentTest, ConfigHomeFollowsTheBaseDirectoryRules)
{
    const char *savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char *savedHome = std::getenv("HOME");
    // Copied before the loop because setenv may invalidate what getenv returned. Afterwards the
    // pointers serve only as null tests, which tell an unset variable from an empty one.
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = savedHome ? savedHome : "";
    const struct {
        const char *xdg; // nullptr: unset
        const char *home;
        const char *expected;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg"},
        {nullptr, "/home/u", "/home/u/.config"},
        {"relative/cfg", "/home/u", "/home/u/.config"}, // a relative value is invalid
        {"", "/home/u", "/home/u/.config"},
        {nullptr, nullptr, ""},
    };
    for (const auto &c : cases) {
        c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        // EXPECT rather than ASSERT lets the loop go on after a failed row, so the variables are
        // still restored below.
        EXPECT_EQ(InfosSearchEnvironment().configHome, c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    savedXdg ? ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    EXPECT_TRUE(InfosSearchEnvironment().dataFolder.ends_with("/quorvane"));
}

} // namespace
} // namespace quorvane
