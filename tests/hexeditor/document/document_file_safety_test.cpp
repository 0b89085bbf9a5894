// The document store among other users and careless ones: a temporary
// folder that cannot be used, links planted in shared folders, owners,
// groups, attributes and hard links of the files it replaces, its backups,
// file systems that keep no modes (FAT), and what a dead window leaves for
// the next start. Each case checks what the user is told and that no byte
// of any user file changed that should not have.

#include "hexeditor/document/document_store.h"

#include "document_fixture.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace quorvane {
namespace {

using testing::DocumentBytes;
using testing::FileBytes;
using testing::LoadBytes;
using testing::PatternBytes;
using testing::StreamOf;
using testing::WriteFileBytes;

namespace fs = std::filesystem;

// Another user's id for files root hands away; nobody on Debian.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;
// Printed when a test skips because chown to another user would be refused.
constexpr const char *kNeedsRoot = "handing files to another user needs root; tools/fault-mounts.sh runs it";

// These tests save over files whose owner, mode, links or neighbours matter, then compare what is
// on disk with what the store reported. A successful save may still add notes, so SaveNotes is
// checked apart from SaveErrorText. What can be tried depends on who runs the tests: handing files
// away needs root, while permission bits and group membership can be tested only as an ordinary
// user. No single run therefore covers all cases, and those left out skip or print a line.
class DocumentFileSafetyTest : public testing::ScratchDirTest {
protected:
    // Does by hand what an accepted edit does: the new byte, its changed mark and the modified
    // flag, which KeepForRecovery and the checks on Modified depend on.
    static void Overwrite(DocumentStore &store, std::int32_t pos, std::uint8_t value)
    {
        store.WriteByte(pos, value);
        store.MarkByteChanged(pos);
        store.SetModified(true);
    }
    // Works on its own copy, so one pattern can serve as both the original and the expected
    // result; pos must be inside the vector.
    static std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t pos, std::uint8_t value)
    {
        bytes[pos] = value;
        return bytes;
    }
    static struct stat StatOf(const fs::path &path)
    {
        // Zeroed first, so a failed lstat is recorded as a test failure and the caller still gets
        // defined values. Using lstat means a link would be described itself, not its target.
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st;
    }
};

// Covers errors that no other choice of file name can cure. A store that kept trying new names
// would hang at startup, so the time is checked as well as the message.
TEST_F(DocumentFileSafetyTest, UnusableTemporaryFolderIsReportedAtOnceNeverLoopedOn)
{
    struct Case {
        const char *name;
        std::function<std::string(const fs::path &)> folder; // empty: not tried here
        const char *reason;
    };
    const Case cases[] = {
        {"names_beyond_path_max",
         [](const fs::path &dir) {
             std::string deep = dir.string();
             // Each round adds 201 characters until the path has at least 5000, past the 4096 of
             // PATH_MAX on Linux. Each name has 200, under the usual limit of 255, so it is the
             // length of the whole path that fails.
             while (deep.size() < 5000)
                 deep += "/" + std::string(200, 'n');
             return deep;
         },
         "File name too long"},
        {"folder_that_cannot_be_searched",
         [](const fs::path &dir) -> std::string {
             // Root passes through the folder whatever its bits say, so the fault would not
             // appear; the empty result makes the loop skip the case.
             if (::geteuid() == 0)
                 return {};
             fs::create_directories(dir / "locked/quorvane/documents");
             // The inner folder is fully usable, which leaves the missing search right on its
             // parent as the sole obstacle.
             fs::permissions(dir / "locked/quorvane/documents", fs::perms::owner_all);
             // Read and write without execute: the folder may be listed, but nothing below it can
             // be reached. This comes last, since the inner folders could not be set up after it.
             fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_write);
             return (dir / "locked").string();
         },
         "Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.folder(Dir());
        if (folder.empty()) {
            std::cout << "not tried: " << c.name << ": permission bits do not bind root\n";
            continue;
        }
        testing::ScopedEnv env;
        env.Set("TMPDIR", folder);
        env.Set("XDG_STATE_HOME", folder);
        // The clock starts just before construction, because the constructor already tries the
        // temporary folder.
        const auto started = std::chrono::steady_clock::now();
        DocumentStore store;
        // Five seconds is generous for a slow machine and still catches a constructor that retries
        // without end.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(store.TempFolderProblem().rfind("Cannot create temporary file", 0), 0u)
            << store.TempFolderProblem();
        EXPECT_NE(store.TempFolderProblem().find(c.reason), std::string::npos) << store.TempFolderProblem();
        auto stream = StreamOf(PatternBytes(10));
        try {
            store.LoadFromStream(stream);
            ADD_FAILURE() << "the load should have been refused";
        } catch (const std::runtime_error &error) {
            // The load repeats the cause found at construction, so the user sees the reason
            // whichever message comes up first.
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        EXPECT_EQ(store.GetDataSize(), 0);
        std::error_code ignored;
        // Gives back the search right so that the scratch folder can be cleaned up. In the first
        // case there is no such folder, and the error is dropped.
        fs::permissions(Dir() / "locked", fs::perms::owner_all, ignored);
    }
}

// Follows the rule Linux applies to protected links: in a sticky, world-writable folder a link is
// followed if it belongs to the user following it or to the owner of the folder. The test runs as
// root, so the follower is user 0 throughout.
TEST_F(DocumentFileSafetyTest, LinksInSharedFoldersAreFollowedOnlyWhereTheKernelWould)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kNeedsRoot;
    struct Case {
        const char *name;
        bool sticky;        // the folder is a shared one like /tmp (1777)
        uid_t linkOwner;    // who planted the link
        uid_t folderOwner;  // who owns the folder
        bool followed;
    };
    // Row by row: in the first the link's owner is neither root nor the folder's owner, so it is
    // refused. The second matches the follower, the third matches the folder's owner, and in the
    // fourth the folder is not sticky, so the owners do not matter.
    const Case cases[] = {
        {"another_users_link_in_a_sticky_folder", true, kOtherUser, 0, false},
        {"own_link_in_a_sticky_folder", true, 0, 0, true},
        {"link_of_the_folders_owner", true, kOtherUser, kOtherUser, true},
        {"another_users_link_in_a_plain_folder", false, kOtherUser, 0, true},
    };
    const auto victimBytes = PatternBytes(40, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shared = Dir() / c.name;
        fs::create_directory(shared);
        ::chmod(shared.c_str(), c.sticky ? 01777 : 0777);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        // The victim lies outside the shared folder, so the folder's entry count below sees
        // nothing but the link and what a save might leave.
        const fs::path victim = Dir() / (std::string(c.name) + ".victim");
        WriteFileBytes(victim, victimBytes);
        const fs::path link = shared / "image.bin";
        fs::create_symlink(victim, link);
        // lchown changes the link itself; chown would follow it and give away the victim instead.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        DocumentStore store;
        LoadBytes(store, PatternBytes(40, 4));
        Overwrite(store, 0, 0x5A);
        const bool saved = store.SaveToFile(link.string());

        // The store has to decide this itself with a clear message, whatever the kernel setting on
        // the machine is.
        EXPECT_EQ(saved, c.followed) << store.SaveErrorText();
        // Followed or refused, the link must survive; a save that renamed over it would leave a
        // regular file here.
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.followed) {
            EXPECT_EQ(FileBytes(victim), WithByte(PatternBytes(40, 4), 0, 0x5A));
        } else {
            EXPECT_EQ(FileBytes(victim), victimBytes);
            EXPECT_NE(store.SaveErrorText().find("another user's link in a shared folder"), std::string::npos)
                << store.SaveErrorText();
            EXPECT_TRUE(store.Modified());
            // Nothing of ours is left in the shared folder.
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
        }
    }
}

// A save puts a new file in place of the old one, so each property has to be carried over on
// purpose. The test sets as many as the user and file system allow, and checks only those it
// managed to set.
TEST_F(DocumentFileSafetyTest, OwnerGroupModeAttributesAndAclsSurviveASave)
{
    const fs::path target = Dir() / "image.bin";
    WriteFileBytes(target, PatternBytes(64, 1));
    // Set outright, so that the expected mode does not depend on the umask of the run.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), kOtherUser, kOtherGroup), 0);
    }
    const std::string comment = "dumped from a Nokia 3310";
    const bool hasXattr = ::setxattr(target.c_str(), "user.comment", comment.data(), comment.size(), 0) == 0;
    // An ACL giving one more user read access: header, then user::rw-,
    // user:12345:r--, group::r--, mask::r--, other::---.
    const std::array<std::uint32_t, 16> acl{2,       0x00060001, 0xFFFFFFFF, 0x00040002, 12345, 0x00040004,
                                            0xFFFFFFFF, 0x00040010, 0xFFFFFFFF, 0x00000020, 0xFFFFFFFF};
    // Four bytes of header and five entries of eight make 44 bytes, the first 11 words of the
    // array; the five words after them are not passed on.
    const std::size_t aclSize = 4 + 5 * 8;
    const bool hasAcl = ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), aclSize, 0) == 0;
    // Read after the ACL is set, because setting one can change the mode bits.
    const struct stat before = StatOf(target);

    DocumentStore store;
    LoadBytes(store, PatternBytes(64, 1));
    Overwrite(store, 9, 0x99);
    ASSERT_TRUE(store.SaveToFile(target.string())) << store.SaveErrorText();

    const struct stat after = StatOf(target);
    // A new inode number proves that the rest of the test looks at a replacement, whose properties
    // were copied and did not simply stay.
    EXPECT_NE(after.st_ino, before.st_ino) << "the file is replaced, not written in place";
    // The mask leaves out the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // Nothing was lost, so there is nothing to tell the user; a note here would be a false alarm.
    EXPECT_TRUE(store.SaveNotes().empty());
    if (hasXattr) {
        std::array<char, 64> value{};
        const ssize_t got = ::getxattr(target.c_str(), "user.comment", value.data(), value.size());
        // A failed read returns -1, which is turned into length 0 so that the comparison fails
        // cleanly instead of building a huge string.
        EXPECT_EQ(std::string(value.data(), got > 0 ? static_cast<std::size_t>(got) : 0), comment);
    }
    if (hasAcl) {
        std::array<std::uint32_t, 16> copied{};
        const ssize_t got = ::getxattr(target.c_str(), "system.posix_acl_access", copied.data(), sizeof copied);
        ASSERT_EQ(got, static_cast<ssize_t>(aclSize));
        // Word 0 is the header and each entry takes two words, so words 3 and 4 are the second
        // entry and word 4 is its user id.
        EXPECT_EQ(copied[4], 12345u) << "the named user's entry is kept";
    }
    if (!root || !hasXattr || !hasAcl)
        std::cout << "partly tried: owner " << root << ", attributes " << hasXattr << ", ACL " << hasAcl << '\n';
}

// A user who is not root cannot give the new file back to its old owner, but can keep a group they
// belong to. The save therefore succeeds, and the changed owner is reported as a note and not as
// an error.
TEST_F(DocumentFileSafetyTest, GroupMemberSaveKeepsTheGroupAndSaysTheOwnerChanged)
{
    // tools/fault-mounts.sh, as root, plants root's image of a group this
    // test's user is in, and runs the test as that user.
    const char *shared = std::getenv("QUORVANE_GROUP_SHARED_DIR");
    if (!shared || !*shared || ::geteuid() == 0)
        GTEST_SKIP() << "needs another user's file of a shared group; tools/fault-mounts.sh sets one up";
    const fs::path target = fs::path(shared) / "image.bin";
    const struct stat before = StatOf(target);
    // Guards the setup: if the file already belonged to this user, no owner would change and the
    // checks below would prove nothing.
    ASSERT_NE(before.st_uid, ::geteuid());
    const auto onDisk = FileBytes(target);
    DocumentStore store;
    LoadBytes(store, onDisk);
    Overwrite(store, 3, 0x33);

    ASSERT_TRUE(store.SaveToFile(target.string())) << store.SaveErrorText();

    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_gid, before.st_gid) << "the group is kept";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, ::geteuid());
    // Exactly one note, so the kept group and mode are not reported as losses.
    ASSERT_EQ(store.SaveNotes().size(), 1u);
    EXPECT_NE(store.SaveNotes()[0].find("instead of root"), std::string::npos) << store.SaveNotes()[0];
    EXPECT_EQ(FileBytes(target), WithByte(onDisk, 3, 0x33));
}

TEST_F(DocumentFileSafetyTest, HardLinksAreNamedInTheOutcome)
{
    const fs::path target = Dir() / "image.bin";
    const fs::path other = Dir() / "same-image.bin";
    WriteFileBytes(target, PatternBytes(32, 1));
    // Both names now share one inode with a link count of 2, which leaves one link besides the
    // target.
    fs::create_hard_link(target, other);
    DocumentStore store;
    LoadBytes(store, PatternBytes(32, 1));
    Overwrite(store, 0, 0x11);

    ASSERT_TRUE(store.SaveToFile(target.string())) << store.SaveErrorText();

    ASSERT_EQ(store.SaveNotes().size(), 1u);
    EXPECT_NE(store.SaveNotes()[0].find("1 other hard link"), std::string::npos) << store.SaveNotes()[0];
    // The other name keeps the old bytes because the save replaces the target and does not write
    // into the shared inode. That split is why the user gets a note.
    EXPECT_EQ(FileBytes(other), PatternBytes(32, 1));
    EXPECT_EQ(FileBytes(target), WithByte(PatternBytes(32, 1), 0, 0x11));
}

TEST_F(DocumentFileSafetyTest, BackupTakesTheImagesModeAndIsNeverLeftEmpty)
{
    const fs::path target = Dir() / "image.bin";
    const fs::path backup = Dir() / "image.bak";
    const auto original = PatternBytes(3000, 2);
    WriteFileBytes(target, original);
    // A private image, so a backup readable by others would expose its contents.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    DocumentStore store;
    LoadBytes(store, original);
    Overwrite(store, 0, 0x01);
    // The first save to this name makes no backup; it makes the file the store's own, so each save
    // in the loop below has to back it up.
    ASSERT_TRUE(store.SaveToFile(target.string()));

    struct Case {
        const char *name;
        bool oldBackup;  // an older, world-readable backup is there
        bool failCopy;   // the backup copy fails half-way
    };
    const Case cases[] = {
        {"old_readable_backup_replaced", true, false},
        {"no_backup_yet", false, false},
        {"copy_fails_with_an_old_backup", true, true},
        {"copy_fails_without_a_backup", false, true},
    };
    std::uint8_t next = 0x10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder and one store, so each starts by clearing the backup left by
        // the one before.
        fs::remove(backup);
        const auto oldBackup = PatternBytes(10, 9);
        if (c.oldBackup) {
            WriteFileBytes(backup, oldBackup);
            ASSERT_EQ(::chmod(backup.c_str(), 0644), 0);
        }
        // What the previous case left in the target, and so what a successful backup must hold
        // after this one.
        const auto onDisk = FileBytes(target);
        // A new value for each case, from 0x11 to 0x14, so the document differs from the target
        // and a mixed-up backup would show.
        Overwrite(store, 1, ++next);
        int writes = 0;
        if (c.failCopy) {
            store.SetSaveWriteFunction([&](int fd, const void *data, std::size_t size) -> ssize_t {
                // The first call writes half of what it is given and reports the short count, so
                // the caller comes back for the rest and then meets the I/O error. That leaves a
                // truly half-written copy to clean up.
                if (++writes == 1)
                    return ::write(fd, data, size / 2);
                errno = EIO;
                return -1;
            });
        }
        const bool saved = store.SaveToFile(target.string());
        // Puts the real write back for the next case. It also drops the function before writes,
        // which it holds by reference, goes out of scope.
        store.SetSaveWriteFunction({});

        EXPECT_EQ(saved, !c.failCopy) << store.SaveErrorText();
        if (c.failCopy) {
            // A backup that fails stops the save before the image is touched.
            EXPECT_EQ(FileBytes(target), onDisk);
            // An old backup survives a failed copy, and where there was none no broken one
            // appears: the copy must not take the backup's name before it is complete.
            EXPECT_EQ(fs::exists(backup), c.oldBackup);
            if (c.oldBackup) {
                EXPECT_EQ(FileBytes(backup), oldBackup);
            }
        } else {
            EXPECT_EQ(FileBytes(backup), onDisk);
            // The image's 0600 wins over the 0644 of an old backup.
            EXPECT_EQ(StatOf(backup).st_mode & 07777, 0600u);
        }
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(Dir()))
            names.push_back(entry.path().filename().string());
        for (const std::string &name : names)
            EXPECT_EQ(name.find("quorvane-partial"), std::string::npos) << name;
    }
}

TEST_F(DocumentFileSafetyTest, PartialFilesOfKilledSavesGoAtTheNextSaveIntoTheirFolder)
{
    const fs::path target = Dir() / "image.bin";
    WriteFileBytes(target, PatternBytes(16, 1));
    // Four neighbours that differ in one respect each: a leftover free to remove, one still
    // locked, one that root gives to another user, and one without the partial suffix. They carry
    // names of different images, since the sweep covers the folder and not just the file being
    // saved.
    const fs::path stale = Dir() / ".image.bin.Ab12Cd.quorvane-partial";
    const fs::path held = Dir() / ".other.bin.Zz99Yy.quorvane-partial";
    const fs::path foreign = Dir() / ".third.bin.Qq11Rr.quorvane-partial";
    const fs::path unrelated = Dir() / ".image.bin.Ab12Cd";
    for (const fs::path &path : {stale, held, foreign, unrelated})
        WriteFileBytes(path, PatternBytes(8, 2));
    // A save running in another window holds its partial file locked.
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The lock belongs to this open of the file, so the store's own open meets it as a conflict
    // even within the same process.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Without root the file stays the test user's own, which is why its survival is checked
        // only under root.
        ASSERT_EQ(::chown(foreign.c_str(), kOtherUser, kOtherGroup), 0);
    }

    DocumentStore store;
    LoadBytes(store, PatternBytes(16, 1));
    Overwrite(store, 0, 0x22);
    // The clean-up is part of an ordinary save and needs no call of its own. The holder is closed
    // after it, so the lock is in force during the sweep.
    ASSERT_TRUE(store.SaveToFile(target.string())) << store.SaveErrorText();
    ::close(holder);

    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(unrelated)) << "only names of the partial file's own form are ours";
    if (root) {
        EXPECT_TRUE(fs::exists(foreign)) << "another user's file is never removed";
    }
}

// On FAT a change of owner or mode can be refused, and such a refusal must not fail the save. What
// counts is that image and backup hold the right bytes.
TEST_F(DocumentFileSafetyTest, FatStickKeepsTheDataWhereModesAndOwnersCannotBeKept)
{
    const char *fat = std::getenv("QUORVANE_FAT_DIR");
    if (!fat || !*fat)
        GTEST_SKIP() << "needs a FAT file system; tools/fault-mounts.sh mounts one";
    const fs::path target = fs::path(fat) / "DUMP.BIN";
    const auto original = PatternBytes(70000, 5);
    WriteFileBytes(target, original);
    {
        DocumentStore store;
        auto file = std::ifstream(target, std::ios::binary);
        ASSERT_TRUE(store.LoadFromStream(file));
        Overwrite(store, 1, 0xA1);
        ASSERT_TRUE(store.SaveToFile(target.string())) << store.SaveErrorText();
        // The second save has a backup to make, so both ways of writing a file are tried on this
        // file system.
        Overwrite(store, 2, 0xA2);
        ASSERT_TRUE(store.SaveToFile(target.string())) << store.SaveErrorText();
        EXPECT_EQ(FileBytes(target), WithByte(WithByte(original, 1, 0xA1), 2, 0xA2));
        // The backup holds the state between the saves, with 0xA1 at 1 and the original byte at 2.
        // Its name is the image's with the extension exchanged.
        EXPECT_EQ(FileBytes(fs::path(fat) / "DUMP.bak"), WithByte(original, 1, 0xA1));
    }
    for (const auto &entry : fs::directory_iterator(fat))
        EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos) << entry.path();
    // This folder is not the scratch folder, so the test has to remove its own files.
    fs::remove(target);
    fs::remove(fs::path(fat) / "DUMP.bak");
}

// Goes through a whole recovery: a store ends with an edit not saved, its document is found again,
// taken over by a new store and saved to the image it came from.
TEST_F(DocumentFileSafetyTest, ModifiedDocumentKeptForRecoveryComesBackNamedAsItsImage)
{
    const fs::path image = Dir() / "phone.bin";
    const auto original = PatternBytes(5000, 6);
    WriteFileBytes(image, original);
    std::string kept;
    {
        DocumentStore store;
        auto file = std::ifstream(image, std::ios::binary);
        ASSERT_TRUE(store.LoadFromStream(file));
        store.SetImageFile(image.string());
        Overwrite(store, 100, 0xEE);
        // Copied now, because the name is needed after the store is gone.
        kept = store.TempFileName();
        // Asks the destructor to leave the document and its record in place; without it, both
        // would be removed at the end of this block.
        store.KeepForRecovery();
    }
    {
        // An unmodified document goes whatever was asked.
        DocumentStore store;
        LoadBytes(store, PatternBytes(10));
        store.KeepForRecovery();
    }
    // Exactly two names remain, the document and its record, which shares the name with .record
    // added. The unmodified store below it left nothing, though it asked for the same.
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{fs::path(kept).filename().string(),
                                                       fs::path(kept).filename().string() + ".record"}));

    std::vector<Leftover> leftovers = CollectLeftovers(DocumentFolder::Locate());
    // Stops the test here if the count is wrong, as the lines below index the first element.
    ASSERT_EQ(leftovers.size(), 1u);
    ASSERT_TRUE(leftovers[0].record);
    EXPECT_EQ(leftovers[0].record->imagePath, image.string());
    ASSERT_TRUE(leftovers[0].record->image);
    EXPECT_EQ(leftovers[0].record->image->size, 5000);
    // The image still matches what was noted when it was opened, so the recovered edit can be
    // applied to it without overwriting someone else's change.
    EXPECT_EQ(leftovers[0].image, ImageOnDisk::Unchanged);
    DocumentStore store;
    store.Recover(leftovers[0]);

    EXPECT_EQ(DocumentBytes(store), WithByte(original, 100, 0xEE));
    EXPECT_EQ(store.FileName(), image.string());
    EXPECT_TRUE(store.Modified());
    // The new store has taken the document over, so the next start will not offer the old name
    // again.
    EXPECT_FALSE(fs::exists(kept));
    // Recovering alone does not touch the image; the edit reaches it with the save below.
    EXPECT_EQ(FileBytes(image), original);
    // Saving goes to the image, after a backup of it.
    ASSERT_TRUE(store.SaveToFile(image.string())) << store.SaveErrorText();
    EXPECT_EQ(FileBytes(image), WithByte(original, 100, 0xEE));
    // Recovery restored the link to the image, so even the first save of this store makes a
    // backup, and it holds the bytes from before the edit.
    EXPECT_EQ(FileBytes(Dir() / "phone.bak"), original);
}

} // namespace
} // namespace quorvane
