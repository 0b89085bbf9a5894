/*
 * Exercises ImageFile on real files: Open checks the path and notes the file, ReadImage or
 * MapImage fills a MemoryImage, and Unchanged is asked after the bytes were used. Tests that
 * concern both readers loop over a table of member pointers. Several tests alter the file between
 * those steps, or hold it open for writing, and expect a refusal with a given reason. The files
 * live in a scratch folder owned by the fixture.
 */
#include "shell/fields/image_file.h"

#include "support/scoped_env.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class ImageFileTest : public ::testing::Test {
protected:
    fs::path Write(const std::string &name, const std::string &bytes) const
    {
        const fs::path path = m_dir / name;
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the path is returned. An existing file of that name is emptied first, which lets
        // loops reuse a name.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A file of `size` bytes that takes no room on disk.
    fs::path Sparse(const std::string &name, std::uintmax_t size) const
    {
        // Growing an empty file leaves a hole that reads as zeros, so even a file of several GiB
        // is made at once.
        const fs::path path = m_dir / name;
        std::ofstream(path).close();
        fs::resize_file(path, size);
        return path;
    }
    // Must stay above m_dir: members are initialised in the order of declaration, and m_dir refers
    // to a path held in here.
    testing::ScratchFolder m_scratch{"quorvane-image"};
    const fs::path &m_dir = m_scratch.Path();
};

using Reader = bool (ImageFile::*)(MemoryImage &);

struct ReaderCase {
    const char *name;
    Reader read;
};

// A test that loops over this table holds both ways of filling an image to the same results and
// error texts.
const ReaderCase kReaders[] = {{"Read", &ImageFile::ReadImage}, {"Map", &ImageFile::MapImage}};

TEST_F(ImageFileTest, BothReadersGiveTheWholeFile)
{
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end.
    const std::string bytes("\x04\x00\x40\x00\x01\xFF", 6);
    for (const ReaderCase &reader : kReaders) {
        SCOPED_TRACE(reader.name);
        ImageFile file;
        ASSERT_TRUE(file.Open(Write("small.bin", bytes).string())) << file.ErrorText();
        EXPECT_EQ(file.Size(), 6);
        MemoryImage image;
        ASSERT_TRUE((file.*reader.read)(image)) << file.ErrorText();
        EXPECT_EQ(std::string(image.Bytes().begin(), image.Bytes().end()), bytes);
        EXPECT_EQ(image.Outcome(), FillOutcome::Complete);

        ImageFile empty;
        ASSERT_TRUE(empty.Open(Write("empty.bin", "").string()));
        // The image still holds the six bytes from before; reading an empty file succeeds and must
        // leave it empty.
        ASSERT_TRUE((empty.*reader.read)(image));
        EXPECT_EQ(image.ImageSize(), 0);
    }
}

TEST_F(ImageFileTest, LongFileKeepsTheFirstImageCapacityBytes)
{
    const fs::path path = m_dir / "long.bin";
    // One marked byte at the front, then zeros up to the new size; finding 0x7E at index 0 shows
    // that the start of the file is kept, not its end.
    std::ofstream(path, std::ios::binary).put('\x7E');
    fs::resize_file(path, std::uintmax_t{ImageCapacity} + 100000);
    for (const ReaderCase &reader : kReaders) {
        SCOPED_TRACE(reader.name);
        ImageFile file;
        ASSERT_TRUE(file.Open(path.string()));
        // Size gives the length of the whole file even though the image takes only ImageCapacity
        // bytes. Cutting is not an error: the reader returns true and only the outcome says
        // Truncated.
        EXPECT_EQ(file.Size(), std::int64_t{ImageCapacity} + 100000);
        MemoryImage image;
        ASSERT_TRUE((file.*reader.read)(image));
        EXPECT_EQ(image.ImageSize(), ImageCapacity);
        EXPECT_EQ(image.Outcome(), FillOutcome::Truncated);
        EXPECT_EQ(image.Bytes()[0], 0x7E);
    }
}

TEST_F(ImageFileTest, RefusesWhatItCannotOpenWithTheReason)
{
    const fs::path folder = m_dir / "folder.bin";
    fs::create_directory(folder);
    struct Case {
        fs::path path;
        std::string reason;
    };
    const Case cases[] = {
        {m_dir / "missing.bin", "No such file or directory"},
        {folder, "Is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.string());
        ImageFile file;
        EXPECT_FALSE(file.Open(c.path.string()));
        EXPECT_EQ(file.ErrorText(), c.reason);
        // A refused file leaves no descriptor behind.
        EXPECT_EQ(file.Handle(), -1);
    }
}

// A pipe without a writer used to block the open (or the first read) for
// good, and a device was read until memory or the disk gave out.
TEST_F(ImageFileTest, OnlyRegularFilesAreOpenedAndOthersRefusedAtOnce)
{
    // Nobody opens this pipe for writing, so a plain blocking open for reading would wait forever.
    const fs::path fifo = m_dir / "pipe.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = m_dir / "socket.bin";
    // Binding the socket creates its entry in the folder, which is all the test needs; nobody
    // listens or connects.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the last byte is never written, so the path stays terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // The refusal must name what the link leads to, not the link.
    const fs::path link = m_dir / "link-to-pipe.bin";
    fs::create_symlink(fifo, link);

    struct Case {
        const char *name;
        fs::path path;
        std::string reason;
    };
    const Case cases[] = {
        {"Fifo", fifo, "It is a named pipe (FIFO); only regular files are opened."},
        {"LinkToFifo", link, "It is a named pipe (FIFO); only regular files are opened."},
        {"CharacterDevice", "/dev/zero", "It is a character device; only regular files are opened."},
        {"Socket", socketPath, "It is a socket; only regular files are opened."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        ImageFile file;
        EXPECT_FALSE(file.Open(c.path.string()));
        EXPECT_EQ(file.ErrorText(), c.reason);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    ::close(sock);
}

TEST_F(ImageFileTest, SizeIsReportedForTheCallerToJudge)
{
    // The editor's limit is the window's to apply; the command line reads
    // only the image's share of a file of any size.
    ImageFile file;
    // Written as uintmax_t because 5 << 30 does not fit an int. Open accepts the file although it
    // exceeds the editor's limit; the size is only reported.
    ASSERT_TRUE(file.Open(Sparse("huge.bin", std::uintmax_t{5} << 30).string())) << file.ErrorText();
    EXPECT_EQ(file.Size(), std::int64_t{5} << 30);
    EXPECT_EQ(ImageFile::TooLargeText(file.Size()),
              "The file holds 5368709120 bytes; the editor opens files of at most 2147483647 bytes (2 GiB - 1).");
    // The smallest size over the limit, 2147483648 against 2147483647, checks that the text prints
    // exact numbers.
    EXPECT_EQ(ImageFile::TooLargeText(std::int64_t{1} << 31),
              "The file holds 2147483648 bytes; the editor opens files of at most 2147483647 bytes (2 GiB - 1).");
    ImageFile largest;
    ASSERT_TRUE(largest.Open(Sparse("largest.bin", kMaxDocumentFileSize).string()));
    EXPECT_EQ(largest.Size(), kMaxDocumentFileSize);
}

TEST_F(ImageFileTest, UnreadableFileIsRefused)
{
    // Root may read a file whatever its mode, so the refusal cannot be provoked there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind root";
    const fs::path path = Write("secret.bin", "x");
    ::chmod(path.c_str(), 0);
    ImageFile file;
    EXPECT_FALSE(file.Open(path.string()));
    EXPECT_EQ(file.ErrorText(), "Permission denied");
}

// What another program may do to the file between Open and the read.
struct ChangeCase {
    // The name goes into the trace together with the reader's, so a failure tells which pair it
    // was.
    const char *name;
    std::function<void(const fs::path &)> change;
};

const ChangeCase kChanges[] = {
    {"CutShort", [](const fs::path &p) { fs::resize_file(p, 100); }},
    {"Grown", [](const fs::path &p) { std::ofstream(p, std::ios::binary | std::ios::app) << "more"; }},
    {"RewrittenInPlaceLater",
     [](const fs::path &p) {
         // Opening for both reading and writing keeps the old contents, so XY replaces the first
         // two bytes and the size stays the same. The stream closes at the end of the statement,
         // before the time is set; a later flush would change the time again.
         std::fstream(p, std::ios::binary | std::ios::in | std::ios::out) << "XY";
         // Three seconds make the difference visible even if the file system keeps coarse times
         // and the write falls into the same tick as the creation.
         const auto later = fs::last_write_time(p) + std::chrono::seconds(3);
         fs::last_write_time(p, later);
     }},
    // Size and modification time as they were; only the change time, which
    // nobody can set, tells.
    {"RewrittenInPlaceWithItsTimeSetBack",
     [](const fs::path &p) {
         // Has to be read before the write, which changes it.
         const auto before = fs::last_write_time(p);
         std::fstream(p, std::ios::binary | std::ios::in | std::ios::out) << "XY";
         fs::last_write_time(p, before);
     }},
};

TEST_F(ImageFileTest, FileChangedAfterOpenIsRefusedAndTheImageKept)
{
    for (const ChangeCase &change : kChanges) {
        for (const ReaderCase &reader : kReaders) {
            SCOPED_TRACE(std::string(change.name) + "/" + reader.name);
            // Every pair of change and reader starts from a fresh file of 4096 bytes, since the
            // change before it may have altered size or time.
            const fs::path path = Write("changing.bin", std::string(4096, '\x11'));
            MemoryImage image;
            // Known contents put there first, to show that a refused read neither clears nor
            // partly overwrites the image.
            ASSERT_EQ(image.Fill(std::vector<std::uint8_t>{1, 2, 3}), FillOutcome::Complete);
            ImageFile file;
            ASSERT_TRUE(file.Open(path.string()));
            // Open has noted the file by now and nothing has been read yet, so the reader itself
            // has to notice the change.
            change.change(path);
            EXPECT_FALSE((file.*reader.read)(image));
            EXPECT_EQ(file.ErrorText(), ImageFile::ChangedText());
            EXPECT_EQ(std::vector<std::uint8_t>(image.Bytes().begin(), image.Bytes().end()),
                      (std::vector<std::uint8_t>{1, 2, 3}));
        }
    }
}

// A mapped image whose file is cut while its bytes are used: the bytes it
// lost read as zeros instead of killing the reader with SIGBUS, and the
// check after the use refuses them.
TEST_F(ImageFileTest, FileCutWhileMappedIsRefusedAfterTheUse)
{
    // Three pages of 4096 bytes. Cutting to 100 leaves part of the first page, whose rest reads as
    // zeros, while the other two lie wholly beyond the end of the file.
    const fs::path path = Write("cut.bin", std::string(3 * 4096, '\x11'));
    ImageFile file;
    ASSERT_TRUE(file.Open(path.string()));
    MemoryImage image;
    ASSERT_TRUE(file.MapImage(image));
    fs::resize_file(path, 100);
    const auto bytes = image.Bytes();
    // The count touches every byte, including the lost pages, before the mapping is asked about.
    // Only the 100 bytes still in the file keep their value.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x11), 100);
    EXPECT_TRUE(image.MappingCut());
    EXPECT_FALSE(file.Unchanged(image));
    EXPECT_TRUE(file.Changed());
    EXPECT_EQ(file.ErrorText(), ImageFile::ChangedText());
}

// A write that spans the whole read leaves size and times as they were
// until it ends; only who holds the file open for writing tells.
TEST_F(ImageFileTest, FileHeldOpenForWritingIsRefusedAsBeingWritten)
{
    const fs::path path = Write("written.bin", std::string(4096, '\x11'));
    // Nothing is ever written through this descriptor; holding it open is enough for both readers
    // to refuse.
    const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    for (const ReaderCase &reader : kReaders) {
        SCOPED_TRACE(reader.name);
        ImageFile file;
        ASSERT_TRUE(file.Open(path.string()));
        MemoryImage image;
        EXPECT_FALSE((file.*reader.read)(image));
        EXPECT_TRUE(file.Changed());
        // Being written is reported on top of Changed, and with its own text, so a caller can tell
        // the two apart.
        EXPECT_TRUE(file.BeingWritten());
        EXPECT_EQ(file.ErrorText(), ImageFile::BeingWrittenText());
    }
    ::close(writer);
    // With the writer gone the same file is accepted, which shows that the refusal came from the
    // open descriptor and not from the file.
    ImageFile file;
    ASSERT_TRUE(file.Open(path.string()));
    MemoryImage image;
    EXPECT_TRUE(file.MapImage(image)) << file.ErrorText();
    EXPECT_TRUE(file.Unchanged(image)) << file.ErrorText();
}

// A change that neither the times nor inotify show: stores through a shared
// mapping into pages already written, as a long write() under way shows
// nothing until it ends. Where no lease can be had, the second read of the
// bytes used finds it; the read under a lease is the case above.
TEST_F(ImageFileTest, WithoutALeaseTheBytesUsedAreReadAgainAndCompared)
{
    testing::ScopedEnv env;
    // Set before the file is opened, so that the reads below run without a lease; the check of
    // Leased() confirms it.
    env.Set("QUORVANE_READ_LEASES", "off");
    constexpr std::size_t kSize = 3 * 4096;
    // The start of the second page. The changed byte, four further on at 4100, lies inside the
    // whole image and also inside the 100 bytes read from here.
    constexpr std::int64_t kAt = 4096;
    // The third way reads a part of the file directly through the descriptor, without a
    // MemoryImage, and so needs the overload of Unchanged that takes bytes and their offset.
    for (const std::string_view reader : {"Read", "Map", "bytes at an offset"}) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(std::string(reader) + (changed ? ", changed" : ", unchanged"));
            const fs::path path = Write("mapped.bin", std::string(kSize, '\x11'));
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            // The mapping stays valid after its descriptor is closed, so the test can go on
            // storing through it.
            void *mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            ::close(fd);
            ASSERT_NE(mapped, MAP_FAILED);
            auto *bytes = static_cast<std::uint8_t *>(mapped);
            // Every page written before the open: later stores set no time.
            std::memset(bytes, 0x22, kSize);

            ImageFile file;
            ASSERT_TRUE(file.Open(path.string()));
            MemoryImage image;
            std::vector<std::uint8_t> some(100);
            if (reader == "Read") {
                ASSERT_TRUE(file.ReadImage(image)) << file.ErrorText();
            } else if (reader == "Map") {
                ASSERT_TRUE(file.MapImage(image)) << file.ErrorText();
            } else {
                // Does for a direct read what the test otherwise leaves to the readers, so it
                // comes before the pread. It succeeds even though no lease is held.
                ASSERT_TRUE(file.KeepWritersOut());
                ASSERT_EQ(::pread(file.Handle(), some.data(), some.size(), kAt), 100);
            }
            EXPECT_FALSE(file.Leased());
            // The store comes after the bytes were taken and before the check, the gap that the
            // second read has to cover.
            if (changed)
                bytes[kAt + 4] = 0x33;
            const bool unchanged = reader == "bytes at an offset" ? file.Unchanged(some, kAt) : file.Unchanged(image);
            // The run without a change matters as much: the comparison must not refuse a file that
            // stayed the same.
            EXPECT_EQ(unchanged, !changed);
            EXPECT_EQ(file.Changed(), changed);
            if (changed) {
                EXPECT_EQ(file.ErrorText(), ImageFile::ChangedText());
            } else if (image.ImageSize() > 0) {
                // 0x22 is the value stored through the mapping, not the 0x11 first written to the
                // file. The third way fills no image, hence the size check before indexing.
                EXPECT_EQ(image.Bytes()[kAt + 4], 0x22);
            }
            ::munmap(mapped, kSize);
        }
    }
}

TEST_F(ImageFileTest, UnchangedFileStaysUnchanged)
{
    ImageFile file;
    ASSERT_TRUE(file.Open(Write("still.bin", "abc").string()));
    MemoryImage image;
    ASSERT_TRUE(file.MapImage(image));
    // The form without an argument, on a file nobody touched: the check must pass and leave the
    // mapped image as it was.
    EXPECT_TRUE(file.Unchanged());
    EXPECT_EQ(image.ImageSize(), 3);
}

} // namespace
} // namespace quorvane
