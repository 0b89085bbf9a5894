// quorvane-cli over an image that another program writes in a way that
// neither its times nor inotify show while a command reads it: one long
// write() of the whole image under way for all of the read (its time was
// set as it began, its event comes as it ends), or stores through a shared
// mapping. As the owner the read lease tells (the writer holds the file
// open); without one (another user's file, or leases turned off) the second
// read of the bytes does, after the write under way has ended. Either way a
// run never succeeds with a mix of two versions.
//
// Stores through a mapping are not tried without a lease here: nothing
// tells when they are under way, so a writer that the scheduler holds up
// for the whole of both reads leaves them alike (the unit test of
// ImageFile puts a store between the two reads instead).

#include "cli/cli_fixture.h"

#include "support/case_names.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <thread>

namespace quorvane {
namespace {

// Another user's id for reading root's files; nobody on Debian.
constexpr uid_t kOtherUser = 65534;
constexpr const char *kSetpriv = "/usr/bin/setpriv";
constexpr std::size_t kImageSize = 5'000'000;
constexpr int kRunsEach = 4;

// Random bytes: thousands of chance records, placed differently in each
// version, so any mix of the two lists, exports, compares and searches
// differently from both.
Bytes RandomVersion(unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(kImageSize);
    std::ranges::generate(bytes, [&] { return static_cast<std::uint8_t>(random()); });
    return bytes;
}

enum class Writer {
    OneLongWrite,  // pwrite of each whole version from a source the disk must give again
    SharedMapping, // each version copied in through a shared writable mapping
};
enum class Reader {
    Owner,     // the read lease works
    OtherUser, // nobody's run over root's file: no lease to be had
    LeasesOff, // the owner with leases turned off, as where they are refused
};

struct UnleasedCase {
    std::string name;
    Writer writer;
    Reader reader;
};

void PrintTo(const UnleasedCase &c, std::ostream *out)
{
    *out << c.name;
}

const UnleasedCase kCases[] = {
    {"one long write, owner", Writer::OneLongWrite, Reader::Owner},
    {"one long write, another user", Writer::OneLongWrite, Reader::OtherUser},
    {"one long write, leases off", Writer::OneLongWrite, Reader::LeasesOff},
    {"shared mapping, owner", Writer::SharedMapping, Reader::Owner},
};

// Where a reader can wait for a write() under way to end
// (platform/posix/write_barrier.h).
bool WritesCanBeAwaited(const fs::path &folder)
{
    struct statfs fs {};
    return ::statfs(folder.c_str(), &fs) == 0 &&
           (fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == BTRFS_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC);
}

class CliUnleasedReadTest : public CliTest, public ::testing::WithParamInterface<UnleasedCase> {
protected:
    void TearDown() override
    {
        m_writer = {};
        CliTest::TearDown();
    }

    // The versions as files of their own, on disk and out of the page cache
    // once evicted, so that writing one from its mapping waits for the disk.
    void SaveVersions()
    {
        for (int v = 0; v < 2; ++v) {
            m_sources[v] = m_dir / (v == 0 ? "A.bin" : "B.bin");
            Save(m_sources[v], m_versions[v]);
            const int fd = ::open(m_sources[v].c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::fsync(fd), 0);
            ::close(fd);
        }
        Save(m_image, m_versions[0]);
    }

    void StartWriting(Writer writer)
    {
        if (writer == Writer::OneLongWrite) {
            m_writer = std::jthread([this](std::stop_token stop) {
                const int image = ::open(m_image.c_str(), O_WRONLY | O_CLOEXEC);
                const int sources[2] = {::open(m_sources[0].c_str(), O_RDONLY | O_CLOEXEC),
                                        ::open(m_sources[1].c_str(), O_RDONLY | O_CLOEXEC)};
                for (int round = 1; !stop.stop_requested(); ++round) {
                    const int source = sources[round % 2];
                    (void)::posix_fadvise(source, 0, 0, POSIX_FADV_DONTNEED);
                    void *bytes = ::mmap(nullptr, kImageSize, PROT_READ, MAP_PRIVATE, source, 0);
                    ASSERT_NE(bytes, MAP_FAILED);
                    ASSERT_EQ(::pwrite(image, bytes, kImageSize, 0), static_cast<ssize_t>(kImageSize));
                    ::munmap(bytes, kImageSize);
                }
                for (const int fd : {image, sources[0], sources[1]})
                    ::close(fd);
            });
        } else {
            const int fd = ::open(m_image.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            void *mapped = ::mmap(nullptr, kImageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            ::close(fd);
            ASSERT_NE(mapped, MAP_FAILED);
            auto *bytes = static_cast<std::uint8_t *>(mapped);
            // Every page written once before the runs: later stores touch
            // dirty pages, which set no time.
            std::memcpy(bytes, m_versions[0].data(), kImageSize);
            m_writer = std::jthread([this, bytes](std::stop_token stop) {
                for (int round = 1; !stop.stop_requested(); ++round)
                    std::memcpy(bytes, m_versions[round % 2].data(), kImageSize);
                ::munmap(bytes, kImageSize);
            });
        }
        // A write is under way before the first run.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    const Bytes m_versions[2] = {RandomVersion(1), RandomVersion(2)};
    fs::path m_sources[2];
    std::jthread m_writer;
};

TEST_P(CliUnleasedReadTest, AWriteNoTimeShowsIsNeverPrintedAsASuccess)
{
    const UnleasedCase &c = GetParam();
    std::vector<std::string> prefix;
    const fs::path out = m_dir / "out" / "fields.TXT";
    fs::create_directory(m_dir / "out");
    if (c.reader != Reader::Owner && !WritesCanBeAwaited(m_dir))
        GTEST_SKIP() << "a write under way cannot be waited for on this file system; without a lease only a second "
                        "read tells, which a writer held up for the whole of both reads can pass";
    if (c.reader == Reader::OtherUser) {
        if (::geteuid() != 0 || !fs::exists(kSetpriv))
            GTEST_SKIP() << "another user's run needs root and setpriv; the leases-off case stands in for it";
        OpenTheWayToOthers();
        ASSERT_EQ(::chown((m_dir / "out").c_str(), kOtherUser, kOtherUser), 0);
        prefix = {"--reuid=65534", "--regid=65534", "--clear-groups", QUORVANE_CLI};
    } else if (c.reader == Reader::LeasesOff) {
        m_env.Set("QUORVANE_READ_LEASES", "off");
    }
    SaveVersions();
    const std::string image = m_image.string();
    // The first field of version A, which B holds elsewhere or not at all.
    const std::string listed = Run({"list", m_sources[0].string()}).out;
    const std::string field = listed.substr(0, listed.find(' '));
    const struct {
        const char *name;
        std::vector<std::string> args;
        bool toFile;
    } commands[] = {
        {"list", {"list", image}, false},
        {"extract", {"extract", image}, false},
        {"extract -o", {"extract", image, "-o", out.string()}, true},
        {"diff", {"diff", image, m_sources[0].string()}, false},
        {"find", {"find", image, field}, false},
        {"search", {"search", "--hex", "00 01", image}, false},
    };
    const auto run = [&](std::vector<std::string> args) {
        if (prefix.empty())
            return Run(std::move(args));
        args.insert(args.begin(), prefix.begin(), prefix.end());
        return Run(std::move(args), kSetpriv);
    };
    // What each command gives for each whole version: (status, output).
    std::vector<std::map<std::pair<int, std::string>, int>> whole(std::size(commands));
    for (std::size_t k = 0; k < std::size(commands); ++k) {
        for (int v = 0; v < 2; ++v) {
            auto args = commands[k].args;
            std::ranges::replace(args, image, m_sources[v].string());
            fs::remove(out);
            const auto outcome = run(args);
            ASSERT_LT(outcome.status, 2) << commands[k].name << ": " << outcome.err;
            whole[k][{outcome.status, commands[k].toFile ? Slurp(out) : outcome.out}] = v;
        }
        ASSERT_EQ(whole[k].size(), 2u) << commands[k].name << " tells the versions apart";
    }

    StartWriting(c.writer);
    for (std::size_t k = 0; k < std::size(commands); ++k) {
        for (int n = 0; n < kRunsEach; ++n) {
            SCOPED_TRACE(std::string(commands[k].name) + ", run " + std::to_string(n));
            fs::remove(out);
            const auto outcome = run(commands[k].args);
            if (outcome.status != 2) {
                const std::string got = commands[k].toFile ? Slurp(out) : outcome.out;
                ASSERT_TRUE(whole[k].contains({outcome.status, got}))
                    << "status " << outcome.status << " with a mix of both versions";
                continue;
            }
            const bool changed = outcome.err.find("changed while it was read") != std::string::npos;
            const bool written = outcome.err.find("open for writing") != std::string::npos;
            EXPECT_TRUE(changed || written) << outcome.err;
            // Only search prints as it goes; the others print nothing of a
            // refused image.
            if (std::string_view(commands[k].name) != "search") {
                EXPECT_EQ(outcome.out, "");
            }
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, CliUnleasedReadTest, ::testing::ValuesIn(kCases), testing::CaseNameOf{});

} // namespace
} // namespace quorvane
