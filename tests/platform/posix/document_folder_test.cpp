// The private document folder: which folder is used and when one is refused,
// and the file operations on its names.

#include "platform/posix/document_folder.h"

#include "support/scoped_env.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// The scratch folder stands in for the user's own places: both variables that SetUp sets lead into
// it, so the folders Locate makes by default stay inside it and go with it.
class DocumentFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only tmp is made here. The state folder is left missing, so the first case sees Locate
        // create the whole chain below it.
        m_env.Set("TMPDIR", (m_dir / "tmp").string());
        m_env.Set("XDG_STATE_HOME", (m_dir / "state").string());
        fs::create_directory(m_dir / "tmp");
    }
    // Empties the folder, so that a case can start afresh with SetUp; a
    // test may leave the state folder closed to its owner.
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(m_dir / "state", fs::perms::owner_all, ignored);
        for (const auto &entry : fs::directory_iterator(m_dir, ignored))
            fs::remove_all(entry.path(), ignored);
    }
    [[nodiscard]] std::string StateFolder() const { return (m_dir / "state/quorvane/documents/").string(); }
    [[nodiscard]] std::string FallbackFolder() const
    {
        // For user id 1000 this is tmp/quorvane-1000/. The slash at the end is needed because
        // Path() is compared with it as a whole string.
        return (m_dir / "tmp" / ("quorvane-" + std::to_string(::geteuid()))).string() + "/";
    }
    static mode_t ModeOf(const std::string &path)
    {
        // With lstat a link is measured by itself, so a link in place of a file cannot pass by the
        // mode of its target.
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits,
        // so the result compares directly with 0700 or 0600.
        return st.st_mode & 07777;
    }

    testing::ScratchFolder m_scratch{"quorvane-folder"};
    // A reference into m_scratch, so it has to be declared after it: members are initialised in
    // the order of declaration.
    const fs::path &m_dir = m_scratch.Path();
    // Restored before the folder goes.
    testing::ScopedEnv m_env;
};

TEST_F(DocumentFolderTest, PrivateFolderIsChosenOrRefused)
{
    struct Case {
        const char *name;
        // Runs after SetUp and before Locate, so it may change the environment as well as the
        // files.
        std::function<void(const fs::path &dir)> arrange;
        // "state", "fallback" or "none"
        const char *expected;
        const char *reason; // in Problem() when nothing is usable, in Notice() for the fallback
    };
    // At 250 characters each name keeps within the usual limit of 255 for one name, so it is the
    // length of the whole path that is refused.
    const std::string longName(250, 'x');
    const Case cases[] = {
        {"fresh_state_folder", [](const fs::path &) {}, "state", ""},
        {"state_folder_open_to_others",
         [](const fs::path &dir) {
             fs::create_directories(dir / "state/quorvane/documents");
             // Set in a second step because the mode of a newly made folder is cut by the umask.
             // The notice must then report exactly 0777.
             fs::permissions(dir / "state/quorvane/documents", fs::perms::all);
         },
         "fallback", "other users have access (mode 0777)"},
        {"state_folder_is_a_link",
         [](const fs::path &dir) {
             fs::create_directories(dir / "state/quorvane");
             fs::create_directory(dir / "elsewhere");
             // The link's target is closed to others, so its mode gives no ground for refusal and
             // the link alone has to be the reason.
             fs::permissions(dir / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(dir / "elsewhere", dir / "state/quorvane/documents");
         },
         "fallback", "not a folder"},
        {"state_folder_is_a_file",
         [](const fs::path &dir) {
             fs::create_directories(dir / "state/quorvane");
             std::ofstream(dir / "state/quorvane/documents") << "x";
         },
         "fallback", "not a folder"},
        {"relative_state_home",
         [this](const fs::path &dir) {
             // HOME goes through m_env to be put back at the end; SetUp has already passed
             // XDG_STATE_HOME through it. The relative value must be ignored in favour of
             // .local/state below HOME, not resolved against the working directory.
             m_env.Set("HOME", (dir / "home").string());
             ::setenv("XDG_STATE_HOME", "relative/state", 1);
         },
         "home", ""},
        {"names_beyond_path_max",
         [&](const fs::path &dir) {
             // Each turn adds 251 characters until the path is past 5000, beyond Linux's PATH_MAX
             // of 4096. From a scratch path of 40 characters, 20 turns give 5060. Both variables
             // get the path, so the fallback fails as well.
             std::string deep = dir.string();
             while (deep.size() < 5000)
                 deep += "/" + longName;
             ::setenv("XDG_STATE_HOME", deep.c_str(), 1);
             ::setenv("TMPDIR", deep.c_str(), 1);
         },
         "none", "File name too long"},
        {"both_open_to_others",
         [&](const fs::path &dir) {
             fs::create_directories(dir / "state/quorvane/documents");
             fs::permissions(dir / "state/quorvane/documents", fs::perms::all);
             // The fallback is made beforehand and opened too, which leaves Locate no folder to
             // turn to.
             fs::create_directories(FallbackFolder());
             fs::permissions(FallbackFolder(), fs::perms::all);
         },
         "none", "other users have access (mode 0777)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one test object, so the fixture's steps are repeated by hand. SetUp also
        // replaces the variables that the case before may have changed.
        TearDown();
        SetUp();
        c.arrange(m_dir);
        const auto started = std::chrono::steady_clock::now();
        const DocumentFolder folder = DocumentFolder::Locate();
        // Bounds the time, so that a search which goes on trying names that cannot work is
        // noticed.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        const std::string expected = c.expected;
        if (expected == "state") {
            EXPECT_EQ(folder.Path(), StateFolder());
            EXPECT_EQ(folder.Notice(), "");
        } else if (expected == "fallback") {
            EXPECT_EQ(folder.Path(), FallbackFolder());
            // Said, not only done: which folder is passed over, why, and
            // where the edits go instead.
            const std::string state = StateFolder().substr(0, StateFolder().size() - 1);
            // A result of 0 from rfind with position 0 means that the notice starts with this
            // text; more may follow "instead". The message names both folders without the slash at
            // the end, hence the substr calls.
            EXPECT_EQ(folder.Notice().rfind("The folder " + state + " is not used for unsaved edits: " + c.reason +
                                                ".\nThey are kept in " +
                                                FallbackFolder().substr(0, FallbackFolder().size() - 1) + " instead",
                                            0),
                      0u)
                << folder.Notice();
        } else if (expected == "home") {
            EXPECT_EQ(folder.Path(), (m_dir / "home/.local/state/quorvane/documents/").string());
        } else {
            EXPECT_FALSE(folder.Usable());
            // The problem must start with the general sentence, while the reason of the case may
            // stand anywhere in it.
            EXPECT_EQ(folder.Problem().rfind("Cannot create temporary file", 0), 0u) << folder.Problem();
            EXPECT_NE(folder.Problem().find(c.reason), std::string::npos) << folder.Problem();
            std::uint32_t tick = 0;
            std::string path;
            // With no usable folder the call has to throw; a stream returned here would let edits
            // go nowhere unnoticed.
            EXPECT_THROW((void)folder.CreateDocument(tick, path), std::runtime_error);
        }
        if (folder.Usable()) {
            // Checked for whichever folder was chosen, since each of them has to be closed to
            // others.
            EXPECT_EQ(ModeOf(folder.Path()), 0700u);
            // One below the largest 32-bit value, so all eight digits of the name are used and a
            // signed or shortened conversion would show.
            std::uint32_t tick = 0xFFFFFFFE;
            std::string path;
            const FileStream document = folder.CreateDocument(tick, path);
            EXPECT_EQ(path, folder.Path() + "FFFFFFFE.QHTF");
            EXPECT_EQ(ModeOf(path), 0600u);
        }
    }
}

// Leftovers are looked for in both folders, each only where it is ours and
// closed to others, and looking makes no folder.
TEST_F(DocumentFolderTest, BothFoldersThatAreOursAreSearched)
{
    // The permissions are set after the folder is made, so the umask has no part in them.
    const auto make = [](const fs::path &folder, fs::perms perms) {
        fs::create_directories(folder);
        fs::permissions(folder, perms);
    };
    const struct {
        const char *name;
        std::function<void()> arrange;
        // Compared as a list, so the order counts too: the state folder comes before the fallback.
        std::vector<std::string> searched; // "state", "fallback"
    } cases[] = {
        {"neither made yet", [] {}, {}},
        {"the state folder", [&] { make(StateFolder(), fs::perms::owner_all); }, {"state"}},
        {"both",
         [&] {
             make(StateFolder(), fs::perms::owner_all);
             make(FallbackFolder(), fs::perms::owner_all);
         },
         {"state", "fallback"}},
        {"the fallback beside a state folder open to others",
         [&] {
             make(StateFolder(), fs::perms::all);
             make(FallbackFolder(), fs::perms::owner_all);
         },
         {"fallback"}},
        {"a fallback that is a link to the state folder",
         [&] {
             make(StateFolder(), fs::perms::owner_all);
             // The slash is cut off because the link has to be made under the name itself. If the
             // link were accepted, the state folder would be searched twice.
             fs::create_directory_symlink(StateFolder(), FallbackFolder().substr(0, FallbackFolder().size() - 1));
         },
         {"state"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange();
        std::vector<std::string> searched;
        // A folder that is neither of the two is entered by its full path, so a failure shows
        // which one it was.
        for (const DocumentFolder &folder : DocumentFolder::Searched())
            searched.push_back(folder.Path() == StateFolder() ? "state"
                               : folder.Path() == FallbackFolder() ? "fallback"
                                                                   : folder.Path());
        EXPECT_EQ(searched, c.searched);
        if (c.searched.empty()) {
            EXPECT_FALSE(fs::exists(m_dir / "state"));
            EXPECT_FALSE(fs::exists(FallbackFolder()));
        }
    }
}

TEST_F(DocumentFolderTest, FolderThatCannotBeSearchedIsAnErrorNotATakenName)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind root; tools/fault-mounts.sh runs this as another user";
    const DocumentFolder folder = DocumentFolder::Locate();
    ASSERT_TRUE(folder.Usable());
    // Mode 0600 takes away the search right: the folder can still be listed, but looking up a name
    // in it gives EACCES. Taken for "name in use", that would send FreeName through one tick after
    // another.
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_write);
    std::uint32_t tick = 0;
    std::string problem;
    EXPECT_EQ(folder.FreeName(tick, problem), "");
    EXPECT_NE(problem.find("Permission denied"), std::string::npos) << problem;
    // The tick must not move, because no name was found to be taken.
    EXPECT_EQ(tick, 0u);
    std::string path;
    EXPECT_THROW((void)folder.CreateDocument(tick, path), std::runtime_error);
    // Given back here because TearDown opens only the state folder itself, not this one two levels
    // below it.
    fs::permissions(folder.Path(), fs::perms::owner_all);
}

TEST_F(DocumentFolderTest, TakenNamesAreSteppedOver)
{
    const DocumentFolder folder = DocumentFolder::Locate();
    ASSERT_TRUE(folder.Usable());
    std::ofstream(folder.NameFor(7)) << "someone's";
    // The link counts as taken by being there. Following it would put the document into a file
    // outside the folder.
    fs::create_symlink("/etc/passwd", folder.NameFor(8));
    std::uint32_t tick = 7;
    std::string problem;
    EXPECT_EQ(folder.FreeName(tick, problem), folder.NameFor(9));
    EXPECT_EQ(tick, 9u);
    // FreeName moved the tick on to 9, so it is set back. It also left 9 free, which is why
    // CreateDocument arrives at the same name.
    tick = 7;
    std::string path;
    const FileStream document = folder.CreateDocument(tick, path);
    EXPECT_EQ(path, folder.NameFor(9));
}

} // namespace
} // namespace quorvane
