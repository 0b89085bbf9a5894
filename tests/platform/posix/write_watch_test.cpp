#include "platform/posix/write_watch.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

class WriteWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(Path("a.bin"), std::ios::binary) << "aaaa";
        std::ofstream(Path("b.bin"), std::ios::binary) << "bbbb";
    }
    [[nodiscard]] std::string Path(const std::string &name) const { return (m_scratch.Path() / name).string(); }
    [[nodiscard]] int OpenForReading(const std::string &name)
    {
        const int fd = ::open(Path(name).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        m_open.push_back(fd);
        return fd;
    }
    void Append(const std::string &name) { std::ofstream(Path(name), std::ios::binary | std::ios::app) << "x"; }
    void TearDown() override
    {
        for (const int fd : m_open)
            ::close(fd);
    }

    testing::ScratchFolder m_scratch{"quorvane-watch"};
    std::vector<int> m_open;
};

TEST_F(WriteWatchTest, EachWatchSeesTheWritesToItsOwnFileSinceItBegan)
{
    const WriteWatch a(OpenForReading("a.bin"));
    const WriteWatch b(OpenForReading("b.bin"));
    ASSERT_TRUE(a.Active());
    EXPECT_FALSE(a.Written());
    EXPECT_FALSE(b.Written());
    Append("a.bin");
    EXPECT_TRUE(a.Written());
    EXPECT_FALSE(b.Written()) << "a write to another file";
    EXPECT_TRUE(a.Written()) << "seen once is seen for good";

    // A second watch on the same file begins after that write.
    WriteWatch again(OpenForReading("a.bin"));
    EXPECT_FALSE(again.Written());
    Append("a.bin");
    EXPECT_TRUE(again.Written());
}

TEST_F(WriteWatchTest, StoppingOneWatchOfAFileLeavesTheOtherWatching)
{
    WriteWatch first(OpenForReading("a.bin"));
    WriteWatch second(OpenForReading("a.bin"));
    first.Stop();
    EXPECT_FALSE(first.Written());
    Append("a.bin");
    EXPECT_TRUE(second.Written());

    // A watch moved keeps what it saw; the one it left sees nothing.
    WriteWatch moved = std::move(second);
    EXPECT_TRUE(moved.Written());
    EXPECT_FALSE(second.Written());
}

TEST_F(WriteWatchTest, WatchesComeAndGoWithoutRunningOut)
{
    // More watches, one after another, than the kernel lets a user hold at
    // once in its smallest setting: each must give its own back.
    for (int i = 0; i < 8200; ++i) {
        const int fd = ::open(Path(i % 2 ? "a.bin" : "b.bin").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const WriteWatch watch(fd);
        ::close(fd);
        ASSERT_TRUE(watch.Active()) << i;
    }
    const WriteWatch last(OpenForReading("a.bin"));
    EXPECT_FALSE(last.Written());
    Append("a.bin");
    EXPECT_TRUE(last.Written());
}

} // namespace
} // namespace quorvane
