/*
 * Saves files through SafeFileWriter and its one-call form WriteFileSafely, then checks the
 * target, its mode and the names left in the folder. A writer is opened, takes bytes by Write,
 * CloneFrom or CopyFrom into a partial file beside the target, and puts that in the target's place
 * at Commit; until then the target keeps its old content. A write function handed to the writer
 * stands in for the system call, which lets the tests cause errors, short writes and
 * interruptions. Writers that join a SafeWriteBatch share the sweeping of leftovers and leave the
 * syncing of folders to its end.
 */
#include "platform/posix/safe_file.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using quorvane::SafeFileWriter;
using quorvane::WriteFileSafely;

namespace {

// Gives each test a folder of its own, so that Names() can be compared with a complete list and
// one extra file is enough to fail.
class SafeFileTest : public ::testing::Test {
protected:

    [[nodiscard]] std::string PathOf(const std::string &name) const { return (m_dir / name).string(); }

    // Returns nothing because ASSERT_EQ needs a void function; a failure leaves only Put, not the
    // test that called it. The mode is set by chmod after writing, so the umask does not alter it.
    static void Put(const std::string &path, const std::string &bytes, mode_t mode = 0644)
    {
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    static std::string Get(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static mode_t ModeOf(const std::string &path)
    {
        struct stat st {};
        // Unlike lstat, stat follows a link, so for a link this is the mode of the file behind it.
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    // Every name in the folder; a leftover partial file shows up here.
    [[nodiscard]] std::vector<std::string> Names() const { return quorvane::testing::NamesIn(m_dir); }

    quorvane::testing::ScratchFolder m_scratch{"quorvane-safe"};
    const fs::path &m_dir = m_scratch.Path();
};

// Restores the umask a test changes.
struct UmaskGuard {
    // umask returns the mask it replaces, which is kept for the destructor. The mask belongs to
    // the whole process, so without the guard it would carry over into later tests.
    explicit UmaskGuard(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_old); }
    mode_t m_old;
};

TEST_F(SafeFileTest, NewFileGetsContentAndUmaskedMode)
{
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        UmaskGuard guard(mask);
        const std::string path = PathOf("new.txt");
        // Removed so that each mask meets a new file; an existing one would hand on its own mode
        // instead.
        fs::remove(path);
        const auto result = WriteFileSafely(path, "line\r\n");
        ASSERT_TRUE(result) << result.errorText;
        EXPECT_EQ(Get(path), "line\r\n");
        // Mask 022 gives 0644, 077 gives 0600 and 002 gives 0664, the same as for a file made by
        // open with mode 0666.
        EXPECT_EQ(ModeOf(path), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});
    }
}

TEST_F(SafeFileTest, ReplacingKeepsTheTargetsPermissionBits)
{
    // A usual umask of 022 would turn 0666 into 0644, so the bits have to be set on the new file
    // and not just asked for when it is created.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{0666}}) {
        const std::string path = PathOf("image.bin");
        // Longer than the new content, so a tail left over from the old file would be seen.
        Put(path, "old content that is longer", mode);
        const auto result = WriteFileSafely(path, "new");
        ASSERT_TRUE(result) << result.errorText;
        EXPECT_EQ(Get(path), "new");
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
    }
}

TEST_F(SafeFileTest, EmptyContentGivesAnEmptyFile)
{
    const std::string path = PathOf("empty.txt");
    Put(path, "something");
    // With no bytes to write, the target must still be replaced and not left as it was.
    ASSERT_TRUE(WriteFileSafely(path, ""));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(SafeFileTest, FailedWriteLeavesTargetAndNoPartialFile)
{
    struct Case {
        const char *name;
        bool targetExists;
        int failAtCall; // 0-based write call that fails
    };
    const Case cases[] = {
        {"existing target, first chunk", true, 0},
        {"existing target, later chunk", true, 2},
        {"new target, first chunk", false, 0},
        {"new target, later chunk", false, 1},
    };
    // Three chunks of 1 MiB and a rest of 5 bytes make four write calls, so a failure at call 2
    // comes after 2 MiB have already been written.
    const std::string big(3 * (1 << 20) + 5, 'x');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("target.bin");
        fs::remove(path);
        if (c.targetExists)
            Put(path, "precious", 0640);
        int calls = 0;
        auto failing = [&](int fd, const void *data, std::size_t size) -> ssize_t {
            if (calls++ == c.failAtCall) {
                // errno has to be set by hand, since the result takes its number and text from it
                // as it would after a real failed write.
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size);
        };
        const auto result = WriteFileSafely(path, big, failing);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.errorNumber, ENOSPC);
        EXPECT_EQ(result.errorText, "No space left on device");
        if (c.targetExists) {
            EXPECT_EQ(Get(path), "precious");
            EXPECT_EQ(ModeOf(path), 0640u);
            EXPECT_EQ(Names(), std::vector<std::string>{"target.bin"});
        } else {
            // Not even an empty file may stay behind under the new name.
            EXPECT_TRUE(Names().empty());
        }
    }
}

TEST_F(SafeFileTest, ShortWritesAndInterruptionsStillWriteEverything)
{
    std::string content(2 * (1 << 20) + 17, '\0');
    // The i / 251 term shifts the pattern as it goes on, so a piece written twice or left out
    // changes the content instead of falling on equal bytes.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 251);
    int calls = 0;
    auto stuttering = [&](int fd, const void *data, std::size_t size) -> ssize_t {
        // Every third call is interrupted before it writes anything; the same bytes must then be
        // offered again.
        if (++calls % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        // 4093 is odd and does not divide the chunk size, so the writer has to resume at uneven
        // offsets inside a chunk.
        return ::write(fd, data, std::min<std::size_t>(size, 4093));
    };
    const std::string path = PathOf("stutter.bin");
    ASSERT_TRUE(WriteFileSafely(path, content, stuttering));
    EXPECT_EQ(Get(path), content);
}

TEST_F(SafeFileTest, WriterGoesInChunks)
{
    std::vector<std::size_t> sizes;
    auto recording = [&](int fd, const void *data, std::size_t size) -> ssize_t {
        sizes.push_back(size);
        return ::write(fd, data, size);
    };
    SafeFileWriter writer(PathOf("chunks.bin"), recording);
    ASSERT_TRUE(writer.Open());
    // 2097153 bytes leave as 1 MiB, 1 MiB and 1 byte. The next Write starts a call of its own: the
    // single byte is not held back to be joined with the 10 that follow.
    ASSERT_TRUE(writer.Write(std::string((1 << 20) * 2 + 1, 'a')));
    ASSERT_TRUE(writer.Write(std::string(10, 'b')));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1 << 20, 1 << 20, 1, 10}));
    EXPECT_EQ(fs::file_size(PathOf("chunks.bin")), std::size_t{(1 << 20) * 2 + 11});
}

TEST_F(SafeFileTest, PartialFileIsOwnerOnlyBesideTheTarget)
{
    const std::string path = PathOf("out.txt");
    Put(path, "old", 0666);
    SafeFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("new"));
    // Taken between Write and Commit, the only time at which both files can be seen.
    const auto names = Names();
    ASSERT_EQ(names.size(), 2u);
    // The partial file's name is not fixed, so it is found as the one that is not the target.
    const std::string partial = PathOf(names[0] == "out.txt" ? names[1] : names[0]);
    // Although the target is open to everyone with 0666, the unfinished file is closed to others;
    // the target's mode is checked again after Commit.
    EXPECT_EQ(ModeOf(partial), 0600u);
    EXPECT_EQ(Get(path), "old");
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(ModeOf(path), 0666u);
}

TEST_F(SafeFileTest, AbortOrNoCommitLeavesTargetUntouched)
{
    const std::string path = PathOf("keep.txt");
    Put(path, "keep");
    {
        // The writer leaves its scope without Commit, so the destructor has to remove the partial
        // file.
        SafeFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("lost"));
    }
    EXPECT_EQ(Get(path), "keep");
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.txt"});

    SafeFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("lost"));
    writer.Abort();
    // Once aborted, the writer has nothing to put in place, and Commit must say so instead of
    // reporting success.
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(Get(path), "keep");
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.txt"});
}

TEST_F(SafeFileTest, SymlinkTargetIsWrittenThroughAndStaysALink)
{
    fs::create_directory(m_dir / "real");
    struct Case {
        const char *name;
        // A relative link is resolved from the folder that holds the link, not from the working
        // directory. Here real/data.bin means the one in the scratch folder.
        std::string linkTarget; // as stored in the link
        std::string realFile;   // the file that must receive the bytes
        bool exists;
    };
    const Case cases[] = {
        {"relative", "real/data.bin", PathOf("real/data.bin"), true},
        {"absolute", PathOf("real/abs.bin"), PathOf("real/abs.bin"), true},
        {"dangling", "real/later.bin", PathOf("real/later.bin"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The mode 0604 is unusual enough that it can hardly come from a default; it must be taken
        // from the file behind the link. For the dangling link nothing is made, and the save has
        // to create the file it names.
        if (c.exists)
            Put(c.realFile, "old", 0604);
        const std::string link = PathOf(std::string("link-") + c.name);
        fs::create_symlink(c.linkTarget, link);
        const auto result = WriteFileSafely(link, "through");
        ASSERT_TRUE(result) << result.errorText;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), c.linkTarget);
        EXPECT_EQ(Get(c.realFile), "through");
        if (c.exists) {
            EXPECT_EQ(ModeOf(c.realFile), 0604u);
        }
    }
    // A chain of links reaches the last file.
    Put(PathOf("real/end.bin"), "old");
    // hop1 leads to hop2 and that to real/end.bin. Stopping after one step would replace hop2 by a
    // plain file.
    fs::create_symlink("real/end.bin", PathOf("hop2"));
    fs::create_symlink("hop2", PathOf("hop1"));
    ASSERT_TRUE(WriteFileSafely(PathOf("hop1"), "chained"));
    EXPECT_TRUE(fs::is_symlink(PathOf("hop1")));
    EXPECT_TRUE(fs::is_symlink(PathOf("hop2")));
    EXPECT_EQ(Get(PathOf("real/end.bin")), "chained");
}

// Another user's id for what root hands away; nobody on Debian.
constexpr uid_t kOtherUser = 65534;

// The link may stand for any folder of the path, not only for the last
// name: "-o /tmp/planted/out.TXT" with /tmp/planted another user's link
// to the victim's folder wrote into the victim's folder.
TEST_F(SafeFileTest, LinksAnywhereInThePathAreFollowedOnlyWhereTheKernelWould)
{
    // Only root may give a file or link to another user, which the cases depend on.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing links to another user needs root; tools/fault-mounts.sh runs it";
    struct Case {
        const char *name;
        bool sticky;       // the folder is a shared one like /tmp (1777)
        uid_t linkOwner;   // who planted the link
        uid_t folderOwner; // who owns the shared folder
        const char *below; // the path written, below the shared folder
        // Says whether the save succeeds through the link; if not, the victim's file must keep its
        // text.
        bool followed;
    };
    // These follow Linux's rule for protected links: in a sticky folder that all may write, a link
    // is followed only if it belongs to the user following it or to the folder's owner. Root does
    // the writing here, so a link of kOtherUser is refused in root's shared folder, but accepted
    // where kOtherUser owns the folder or the sticky bit is missing.
    const Case cases[] = {
        {"another user's link as the folder", true, kOtherUser, 0, "planted/out.TXT", false},
        {"another user's link deeper in the path", true, kOtherUser, 0, "planted/inner/out.TXT", false},
        {"another user's link as the last name", true, kOtherUser, 0, "planted-file", false},
        {"own link as the folder", true, 0, 0, "planted/out.TXT", true},
        {"the folder owner's link as the folder", true, kOtherUser, kOtherUser, "planted/out.TXT", true},
        {"another user's link in a plain folder", false, kOtherUser, 0, "planted/out.TXT", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = m_dir / c.name;
        const fs::path victim = root / "victim";
        fs::create_directories(victim / "inner");
        Put((victim / "out.TXT").string(), "victim's own");
        Put((victim / "inner/out.TXT").string(), "victim's own");
        const fs::path shared = root / "shared";
        fs::create_directory(shared);
        // chmod is needed because create_directory neither sets the sticky bit nor escapes the
        // umask, and the rule depends on both the sticky bit and the right of others to write.
        ASSERT_EQ(::chmod(shared.c_str(), c.sticky ? 01777 : 0777), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        for (const auto &[link, to] : {std::pair{"planted", victim}, std::pair{"planted-file", victim / "out.TXT"}}) {
            fs::create_symlink(to, shared / link);
            // lchown changes the owner of the link itself; chown would go through it and change
            // the victim's folder or file.
            ASSERT_EQ(::lchown((shared / link).c_str(), c.linkOwner, c.linkOwner), 0);
        }
        // Noted before the save, so that a partial file made in the victim's folder and left there
        // would be seen, in the refused cases too.
        const auto victimNames = quorvane::testing::NamesIn(victim);

        const fs::path target = shared / c.below;
        const auto result = WriteFileSafely(target.string(), "export");

        EXPECT_EQ(static_cast<bool>(result), c.followed) << result.errorText;
        const std::string written = c.followed ? "export" : "victim's own";
        // Picks the victim's file that the path leads to: planted/inner/out.TXT reaches
        // inner/out.TXT, while planted/out.TXT and planted-file both reach out.TXT.
        const std::string inside =
            std::string(c.below).find("inner") != std::string::npos ? "inner/out.TXT" : "out.TXT";
        EXPECT_EQ(Get((victim / inside).string()), written);
        EXPECT_EQ(quorvane::testing::NamesIn(victim), victimNames);
        if (!c.followed) {
            // The message names the link that was refused, not the path asked for. For
            // planted/inner/out.TXT that is the path up to planted.
            const std::string link =
                (shared / (std::string(c.below) == "planted-file" ? "planted-file" : "planted")).string();
            EXPECT_EQ(result.errorNumber, EACCES);
            EXPECT_EQ(result.errorText,
                      "Permission denied: " + link + " is another user's link in a shared folder and is not followed");
            EXPECT_EQ(quorvane::testing::NamesIn(shared), (std::vector<std::string>{"planted", "planted-file"}));
        }
    }
}

// Walked as the kernel walks it: ".." after a link leads to the parent of
// the folder the link names, and a trailing slash asks for a folder.
TEST_F(SafeFileTest, PathsAreWalkedAsTheKernelWalksThem)
{
    fs::create_directories(m_dir / "real/sub");
    fs::create_directory(m_dir / "elsewhere");
    // The link and its target have different parents, so resolving ".." by text and by walking
    // give different files.
    fs::create_symlink(m_dir / "real/sub", m_dir / "elsewhere/to-sub");
    Put(PathOf("plain.txt"), "plain");
    struct Case {
        std::string path;
        std::string written; // the file that gets the bytes; empty when refused
        int error;
    };
    // The first path goes through to-sub into real/sub and back up to real, so the bytes land in
    // real/out.txt. Cutting "to-sub/.." out of the text would give elsewhere/out.txt instead. The
    // second shows that "." and doubled slashes change nothing.
    const Case cases[] = {
        {PathOf("elsewhere/to-sub/../out.txt"), PathOf("real/out.txt"), 0},
        {PathOf("./real//sub/./out.txt"), PathOf("real/sub/out.txt"), 0},
        {PathOf("real/"), "", EISDIR},
        {PathOf("real/.."), "", EISDIR},
        {PathOf("plain.txt/"), "", ENOTDIR},
        {PathOf("plain.txt/x"), "", ENOTDIR},
        {"/", "", EISDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = WriteFileSafely(c.path, "walked");
        EXPECT_EQ(result.errorNumber, c.error) << result.errorText;
        if (!c.written.empty()) {
            EXPECT_EQ(Get(c.written), "walked");
            // Removed so that one case cannot satisfy the next, and so that real/sub is empty
            // again for the last check.
            fs::remove(c.written);
        }
    }
    // Both paths that treat plain.txt as a folder were refused, and the file must not have been
    // touched.
    EXPECT_EQ(Get(PathOf("plain.txt")), "plain");
    EXPECT_TRUE(fs::is_empty(m_dir / "real/sub"));
}

TEST_F(SafeFileTest, UnwritableTargetsReportTheReason)
{
    fs::create_directory(m_dir / "sub");
    // The two links lead to each other, so following them has to end with ELOOP instead of going
    // round for good.
    fs::create_symlink("loop-b", PathOf("loop-a"));
    fs::create_symlink("loop-a", PathOf("loop-b"));
    struct Case {
        std::string path;
        int error;
        const char *text;
    };
    const Case cases[] = {
        {PathOf("missing/file.txt"), ENOENT, "No such file or directory"},
        {PathOf("sub"), EISDIR, "Is a directory"},
        {PathOf("loop-a"), ELOOP, "Too many levels of symbolic links"},
        {"", ENOENT, "No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // A refusal must come without a trace: comparing the names before and after shows a
        // partial file made for a target that could not be written.
        const auto before = Names();
        const auto result = WriteFileSafely(c.path, "x");
        EXPECT_FALSE(result);
        EXPECT_EQ(result.errorNumber, c.error);
        EXPECT_EQ(result.errorText, c.text);
        EXPECT_EQ(Names(), before);
    }
    // The device can be opened for writing, but replacing it would put a plain file in its place,
    // so it is refused for its type. Just the text is checked here.
    const auto result = WriteFileSafely("/dev/null", "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.errorText, "Not a regular file");
}

TEST_F(SafeFileTest, ReadOnlyTargetOrFolderIsRefused)
{
    // Root can write despite the mode bits, so both refusals would fail to appear.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind root";
    const std::string path = PathOf("ro.txt");
    // Replacing a file needs only the right to write in its folder, so the system would let a
    // read-only target be swapped. The writer has to look at the target's own permission to
    // refuse.
    Put(path, "read only", 0444);
    auto result = WriteFileSafely(path, "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.errorNumber, EACCES);
    EXPECT_EQ(Get(path), "read only");

    // Here the file does not exist yet and the folder is what forbids writing, so not even a
    // partial file can be made.
    fs::create_directory(m_dir / "locked");
    ::chmod((m_dir / "locked").c_str(), 0555);
    result = WriteFileSafely(PathOf("locked/new.txt"), "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.errorNumber, EACCES);
    ::chmod((m_dir / "locked").c_str(), 0755);
}

} // namespace

namespace quorvane {
namespace {

TEST_F(SafeFileTest, CloneGivesTheSourceBytesOrLeavesTheWriterToWrite)
{
    const std::string bytes(20000, '\x5A');
    std::ofstream(PathOf("source.bin"), std::ios::binary) << bytes;
    const int source = ::open(PathOf("source.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(source, 0);
    SafeFileWriter writer(PathOf("target.bin"));
    ASSERT_TRUE(writer.Open());
    // A file system that cannot clone gives false with the writer still usable, and the bytes are
    // then written in the ordinary way. Both roads must end in the same file.
    if (!writer.CloneFrom(source)) {
        ASSERT_TRUE(writer.Write(bytes));
    }
    // A clone that was refused is not a failed write; if it counted as one, the Commit below would
    // be refused.
    EXPECT_FALSE(writer.Failed());
    ASSERT_TRUE(writer.Commit());
    ::close(source);
    EXPECT_EQ(Get(PathOf("target.bin")), bytes);
}

TEST_F(SafeFileTest, WriterWithAWriteFunctionNeverClones)
{
    std::ofstream(PathOf("source.bin"), std::ios::binary) << "abc";
    const int source = ::open(PathOf("source.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(source, 0);
    int writes = 0;
    SafeFileWriter writer(PathOf("target.bin"), [&](int fd, const void *data, std::size_t size) {
        ++writes;
        return ::write(fd, data, size);
    });
    ASSERT_TRUE(writer.Open());
    // A clone would carry the bytes past the write function, so a writer that has one must decline
    // even where the file system could clone.
    EXPECT_FALSE(writer.CloneFrom(source));
    ASSERT_TRUE(writer.Write("abc"));
    ASSERT_TRUE(writer.Commit());
    // The three bytes arrive in a single call, and CloneFrom made none of its own.
    EXPECT_EQ(writes, 1);
    ::close(source);
}

TEST_F(SafeFileTest, CopyFromAppendsTheWholeSourceBehindWhatWasWritten)
{
    struct Case {
        const char *name;
        std::size_t sourceSize;
        std::string before; // written before the copy
        bool writeFunction;
    };
    // 16 MiB is one step of the kernel's copy: one byte more takes a second.
    const std::size_t step = std::size_t{16} << 20;
    // One step is 16777216 bytes, so step + 1 leaves a single byte for the second round, and 3 *
    // step - 7 ends just short of the third. The header moves the target's position to 4 while the
    // source is still read from 0, which shows a mix-up of the two offsets.
    const Case cases[] = {
        {"empty source", 0, "", false},
        {"small source", 5000, "", false},
        {"behind a header", 5000, "HEAD", false},
        {"one byte past a step", step + 1, "", false},
        {"three steps behind a header", 3 * step - 7, "HEAD", false},
        {"through a write function", step + 1, "HEAD", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes(c.sourceSize, '\0');
        // The i >> 12 term changes the pattern every 4096 bytes, so blocks that were swapped or
        // repeated do not look alike.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 13 + (i >> 12));
        std::ofstream(PathOf("source.bin"), std::ios::binary) << bytes;
        const int source = ::open(PathOf("source.bin").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(source, 0);
        std::size_t passed = 0;
        // Left empty unless the case asks for one, and an empty function makes the writer use its
        // own way of writing.
        SafeFileWriter::WriteFunction write;
        if (c.writeFunction)
            write = [&](int fd, const void *data, std::size_t size) {
                // Counts what is handed over. As the total must equal header and source together,
                // no part of the copy may go round the function.
                passed += size;
                return ::write(fd, data, size);
            };
        std::vector<std::int64_t> told;
        {
            SafeFileWriter writer(PathOf("target.bin"), write);
            ASSERT_TRUE(writer.Open());
            ASSERT_TRUE(writer.Write(c.before));
            ASSERT_TRUE(writer.CopyFrom(source, static_cast<std::int64_t>(bytes.size()),
                                        [&](std::int64_t copied) { told.push_back(copied); }))
                << writer.ErrorText();
            ASSERT_TRUE(writer.Commit());
        }
        ::close(source);
        // Compared inside EXPECT_TRUE so that a failure does not print both strings, which can be
        // 48 MiB long.
        EXPECT_TRUE(Get(PathOf("target.bin")) == c.before + bytes);
        if (c.writeFunction) {
            EXPECT_EQ(passed, c.before.size() + bytes.size());
        }
        // For an empty source no progress report is demanded.
        if (!bytes.empty()) {
            ASSERT_FALSE(told.empty());
            // Progress counts the source's bytes alone: behind the 4-byte header a source of 5000
            // ends at 5000, not at 5004.
            EXPECT_EQ(told.back(), static_cast<std::int64_t>(bytes.size()));
            EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        }
        EXPECT_EQ(Names(), (std::vector<std::string>{"source.bin", "target.bin"}));
        // Without this the next case would replace an existing file instead of making a new one.
        fs::remove(PathOf("target.bin"));
    }
}

TEST_F(SafeFileTest, CopyFromThatFailsOrFindsAnotherSizeLeavesTheTarget)
{
    struct Case {
        const char *name;
        std::int64_t expected; // what the caller believes the source holds
        bool failingWrite;
    };
    // The source holds 5000 bytes. Expecting 6000 meets its end too early, and expecting 4000
    // leaves bytes over; either way the file is not the one the caller measured, so the copy must
    // not take the target's place.
    const Case cases[] = {
        {"source shorter than expected", 6000, false},
        {"source longer than expected", 4000, false},
        {"write fails half-way", 5000, true},
    };
    const std::string bytes(5000, 'n');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Put(PathOf("target.bin"), "precious", 0640);
        std::ofstream(PathOf("source.bin"), std::ios::binary) << bytes;
        const int source = ::open(PathOf("source.bin").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(source, 0);
        SafeFileWriter::WriteFunction write;
        if (c.failingWrite)
            write = [](int, const void *, std::size_t) -> ssize_t {
                errno = ENOSPC;
                return -1;
            };
        SafeFileWriter writer(PathOf("target.bin"), write);
        ASSERT_TRUE(writer.Open());
        EXPECT_FALSE(writer.CopyFrom(source, c.expected));
        // The failure of CopyFrom has to stick to the writer, so that a caller who overlooks its
        // result still cannot replace the target.
        EXPECT_FALSE(writer.Commit());
        ::close(source);
        EXPECT_EQ(Get(PathOf("target.bin")), "precious");
        EXPECT_EQ(Names(), (std::vector<std::string>{"source.bin", "target.bin"}));
    }
}

TEST_F(SafeFileTest, ABatchSweepsEachFolderOnceAndSyncsItsFoldersAtTheEnd)
{
    using quorvane::SafeWriteBatch;
    fs::create_directory(m_dir / "other");
    // Left by killed saves: ours, and held by no one.
    const std::string staleHere = PathOf(".a.txt.AAAAAA.quorvane-partial");
    // The leftover belongs to b.txt, but the file saved in that folder later is c.txt: the sweep
    // goes by folder and not by the name being saved.
    const std::string staleThere = PathOf("other/.b.txt.BBBBBB.quorvane-partial");
    Put(staleHere, "cut");
    Put(staleThere, "cut");
    SafeWriteBatch batch;
    // Each call uses a writer of its own, as a run over many files would; only the batch lives on
    // between them and remembers the folders. Joining comes before Open, so the batch is known
    // when the file is begun.
    const auto write = [&](const std::string &name, const std::string &bytes) {
        SafeFileWriter writer(PathOf(name));
        writer.JoinBatch(batch);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(bytes));
        ASSERT_TRUE(writer.Commit());
    };
    write("a.txt", "first");
    EXPECT_FALSE(fs::exists(staleHere)) << "swept at the batch's first file in the folder";
    EXPECT_TRUE(fs::exists(staleThere));
    // The folder of a.txt waits for its sync, while other, where nothing has been saved so far, is
    // not counted.
    EXPECT_EQ(batch.PendingFolders(), 1u);
    // One planted now is left for a later run: the folder was swept.
    Put(staleHere, "cut");
    write("b.txt", "second");
    write("a.txt", "third");
    // Two more saves, one of them for a.txt itself, leave the planted file alone, which shows that
    // the folder is not swept again within the batch.
    EXPECT_TRUE(fs::exists(staleHere));
    write("other/c.txt", "fourth");
    EXPECT_FALSE(fs::exists(staleThere));
    EXPECT_EQ(batch.PendingFolders(), 2u) << "each folder once, however many files";
    // Syncs the folders that were noted and empties the list, so a second call would have none of
    // them left to do.
    EXPECT_TRUE(batch.SyncAll());
    EXPECT_EQ(batch.PendingFolders(), 0u);
    EXPECT_EQ(Get(PathOf("a.txt")), "third");
    EXPECT_EQ(Get(PathOf("b.txt")), "second");
    EXPECT_EQ(Get(PathOf("other/c.txt")), "fourth");
    // A writer on its own sweeps at every file.
    ASSERT_TRUE(WriteFileSafely(PathOf("d.txt"), "alone"));
    // The file planted during the batch goes now, because a writer outside a batch does not know
    // that the folder was swept before.
    EXPECT_FALSE(fs::exists(staleHere));
}

} // namespace
} // namespace quorvane
