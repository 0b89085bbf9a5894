// Where quorvane-cli extract writes: never over any image of its own run,
// never through another user's link in a shared folder (in any folder of the
// path), and with a word on standard error when the file it replaced had
// another owner or other names.

#include "cli/cli_fixture.h"

#include <grp.h>
#include <pwd.h>

#include <functional>
#include <iostream>
#include <utility>

namespace quorvane {
namespace {

// Another user's id for what root hands away; nobody on Debian.
constexpr uid_t kOtherUser = 65534;

// Every name given to these helpers is relative to the test's own scratch folder, so no case can
// touch files elsewhere. Put and Get work in the test's process and do not go through the tool, so
// what they write and read does not depend on the code under test.
class CliExportTargetTest : public CliTest {
protected:
    [[nodiscard]] std::string Path(const std::string &name) const { return (m_dir / name).string(); }
    // The temporary stream is flushed and closed at the end of the statement, so the text is on
    // disk before the next command runs. A missing parent folder makes the write fail without a
    // word, so folders are created before Put is called.
    void Put(const std::string &name, const std::string &text) const { std::ofstream(m_dir / name) << text; }
    [[nodiscard]] std::string Get(const std::string &name) const { return Slurp(m_dir / name); }
};

TEST_F(CliExportTargetTest, AnExportNeverReplacesAnyImageOfItsRun)
{
    fs::create_directories(m_dir / "ord");
    fs::create_directories(m_dir / "out");
    fs::copy_file(m_image, m_dir / "ord/x.bin");
    fs::copy_file(m_image, m_dir / "a.bin");
    fs::copy_file(m_image, m_dir / "b.bin");
    Put("ord/x.TXT", "an image named .TXT");
    // The export of b.bin under out is named b.TXT, which is here the same file as a.bin.
    // Comparing path strings would not notice that; only the file's identity shows it.
    fs::create_hard_link(m_dir / "a.bin", m_dir / "out/b.TXT");
    const std::string cli = QUORVANE_CLI;
    const std::string image = Slurp(m_image);
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string program;
        std::string err;
        std::vector<std::string> kept; // files that must hold what they held
    } cases[] = {
        {"the export of one image is the next image",
         {"extract", "-d", Path("ord"), Path("ord/x.bin"), Path("ord/x.TXT")},
         QUORVANE_CLI,
         "quorvane-cli: " + Path("ord/x.TXT") + ": this is an image of this run; an export never replaces an input\n" +
             "quorvane-cli: " + Path("ord/x.TXT") +
             ": this is the image being read; an export never replaces its own input\n",
         {"ord/x.TXT", "ord/x.bin"}},
        {"an export is another name of an earlier image",
         {"extract", "-d", Path("out"), Path("a.bin"), Path("b.bin")},
         QUORVANE_CLI,
         "quorvane-cli: " + Path("out/b.TXT") + ": this is " + Path("a.bin") +
             ", an image of this run; an export never replaces an input\n",
         {"a.bin", "out/b.TXT"}},
        {"the export is the file standard input comes from",
         {"-c", "exec '" + cli + "' extract - -o '" + Path("b.bin") + "' < '" + Path("b.bin") + "'"},
         "/bin/sh",
         "quorvane-cli: " + Path("b.bin") + ": this is the image being read; an export never replaces its own input\n",
         {"b.bin"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The contents are taken before the run and compared after it, since a refusal must leave
        // the old bytes in place as well as print its message.
        std::vector<std::string> before;
        for (const auto &name : c.kept)
            before.push_back(Get(name));
        const auto outcome = Run(c.args, c.program);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.err);
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(Get(c.kept[i]), before[i]) << c.kept[i];
        // Writing a new file and renaming it over out/b.TXT would leave the bytes of a.bin intact
        // but split the two names, so the link itself is checked after each case.
        EXPECT_TRUE(fs::equivalent(m_dir / "a.bin", m_dir / "out/b.TXT"));
    }
    EXPECT_EQ(Get("a.bin"), image);
}

// "-o /tmp/planted/x.TXT" and "-d /tmp/planted" with /tmp/planted another
// user's link to the victim's folder wrote into the victim's folder.
TEST_F(CliExportTargetTest, NoExportGoesThroughAnotherUsersLinkInASharedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a link to another user needs root; tools/fault-mounts.sh runs it";
    const fs::path victim = m_dir / "victim";
    const fs::path shared = m_dir / "shared";
    fs::create_directories(victim);
    fs::create_directories(shared);
    // The mode is set by chmod because the one given at creation is subject to the umask.
    // World-writable with the sticky bit is what makes the folder shared in the manner of /tmp.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    // Both possible targets exist beforehand, so a write through the link would show as changed
    // text: out.TXT for -o, and phone.TXT for -d, which derives its name from phone.bin.
    Put("victim/out.TXT", "victim's own");
    Put("victim/phone.TXT", "victim's own");
    const fs::path planted = shared / "planted";
    fs::create_symlink(victim, planted);
    // lchown changes the link itself; chown would follow it and hand the victim's folder away
    // instead.
    ASSERT_EQ(::lchown(planted.c_str(), kOtherUser, kOtherUser), 0);
    const std::string refused =
        ": Permission denied: " + planted.string() + " is another user's link in a shared folder and is not followed\n";
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string target;
    } cases[] = {
        {"-o", {"extract", m_image.string(), "-o", (planted / "out.TXT").string()}, (planted / "out.TXT").string()},
        {"-d", {"extract", "-d", planted.string(), m_image.string()}, (planted / "phone.TXT").string()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, "quorvane-cli: " + c.target + refused);
        // The list of names also catches a new file, such as a temporary one, left in the victim's
        // folder by an export that was refused late.
        EXPECT_EQ(testing::NamesIn(victim), (std::vector<std::string>{"out.TXT", "phone.TXT"}));
        EXPECT_EQ(Get("victim/out.TXT"), "victim's own");
        EXPECT_EQ(Get("victim/phone.TXT"), "victim's own");
    }
}

// Standard error says it as the window's save does; the export is done.
TEST_F(CliExportTargetTest, AnExportSaysWhatTheReplacementChangedBesidesTheBytes)
{
    // Without -o or -d the export goes to standard output, which gives the reference text for what
    // each replaced file must hold.
    const std::string expected = Run({"extract", m_image.string()}).out;
    const struct {
        const char *name;
        // Prepares the target; gives the command's prefix (empty: run
        // directly) and the notes, or a reason to skip the case.
        std::function<std::string(const fs::path &target, std::string &notes, std::vector<std::string> &prefix)>
            prepare;
    } cases[] = {
        {"another name of the target",
         [&](const fs::path &target, std::string &notes, std::vector<std::string> &) {
             // The target then has two names, and the note counts the others, so it says 1.
             fs::create_hard_link(target, m_dir / "links/other-name.TXT");
             notes = "The file had 1 other hard link(s); they still show the old content.";
             return std::string();
         }},
        {"a target of another owner",
         [&](const fs::path &target, std::string &notes, std::vector<std::string> &prefix) {
             if (::geteuid() != 0)
                 return std::string("a file of another owner needs root to be made");
             const passwd *user = ::getpwuid(kOtherUser);
             const group *group = ::getgrgid(kOtherUser);
             if (!user || !group || !fs::exists("/usr/bin/setpriv"))
                 return std::string("no user and group 65534 or no setpriv here");
             // The export runs as nobody, over root's file in a folder open
             // to all: it can keep neither root as owner nor root's group.
             ::chmod(target.c_str(), 0666);
             ::chmod((m_dir / "links").c_str(), 0777);
             OpenTheWayToOthers();
             // The run gives two messages. The final check adds the program and target prefix
             // once, before the first, so the second carries its own prefix here.
             notes = std::string("The file now belongs to ") + user->pw_name +
                     " instead of root: only its owner or root can keep the owner.\n" +
                     "quorvane-cli: " + target.string() + ": The file's group is now " + group->gr_name +
                     " instead of root.";
             // Clearing the supplementary groups matters: a process still in root's group could
             // give the new file that group, and the second note would not appear.
             prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
             return std::string();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder gives each case a target with one name and default modes, so no note can
        // come from what an earlier case prepared.
        fs::remove_all(m_dir / "links");
        fs::create_directory(m_dir / "links");
        const fs::path target = m_dir / "links/out.TXT";
        std::string notes;
        std::vector<std::string> prefix;
        Put("links/out.TXT", "old");
        if (const std::string skip = c.prepare(target, notes, prefix); !skip.empty()) {
            // GTEST_SKIP would leave the whole test and drop the remaining cases, so a case that
            // cannot run is just reported and passed over.
            std::cout << "not tried: " << c.name << ": " << skip << "\n";
            continue;
        }
        std::vector<std::string> args = prefix;
        args.insert(args.end(), {QUORVANE_CLI, "extract", m_image.string(), "-o", target.string()});
        // The first word becomes the program and the rest its arguments: the tool itself when the
        // prefix is empty, otherwise setpriv with the tool among its arguments. The copy is taken
        // before the erase, which would change what front() refers to.
        const std::string program = args.front();
        args.erase(args.begin());
        const auto outcome = Run(args, program);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "quorvane-cli: " + target.string() + ": " + notes + "\n");
        EXPECT_EQ(Slurp(target), expected);
    }
}

} // namespace
} // namespace quorvane
