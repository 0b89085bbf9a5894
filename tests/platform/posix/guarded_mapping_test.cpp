// A mapping of a file that another program cuts: the bytes it no longer has
// read as zeros and the mapping says it was cut, where a plain mapping ends
// the process with SIGBUS.

#include "platform/posix/guarded_mapping.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLength = 3 * 4096 + 100;

class GuardedMappingTest : public ::testing::Test {
protected:
    // A file of kLength bytes of 1, open for reading.
    int OpenFile()
    {
        std::ofstream(m_path, std::ios::binary) << std::string(kLength, '\x01');
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        return m_fd;
    }
    void TearDown() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Every byte read, as a program reading the image does.
    static unsigned Sum(const std::uint8_t *data, std::size_t size) { return std::accumulate(data, data + size, 0u); }

    testing::ScratchFolder m_scratch{"quorvane-mapping"};
    fs::path m_path = m_scratch.Path() / "image.bin";
    int m_fd = -1;
};

TEST_F(GuardedMappingTest, BytesTheFileLostReadAsZerosAndTheMappingSaysItWasCut)
{
    ASSERT_GE(OpenFile(), 0);
    auto mapping = GuardedMapping::Map(m_fd, kLength);
    ASSERT_TRUE(mapping);
    EXPECT_EQ(Sum(mapping->Data(), mapping->Size()), kLength);
    EXPECT_FALSE(mapping->Cut());

    fs::resize_file(m_path, 4096 + 10);
    // The first page holds what is left of the file and zeros after it;
    // the pages beyond would have raised SIGBUS.
    EXPECT_EQ(Sum(mapping->Data(), mapping->Size()), 4096u + 10u);
    EXPECT_TRUE(mapping->Cut());

    // A mapping moved on keeps its state; a new one starts uncut.
    const GuardedMapping moved = std::move(*mapping);
    EXPECT_TRUE(moved.Cut());
    auto fresh = GuardedMapping::Map(m_fd, 4096);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->Cut());
}

TEST_F(GuardedMappingTest, AFaultElsewhereStillEndsTheProcess)
{
    ASSERT_GE(OpenFile(), 0);
    const auto guarded = GuardedMapping::Map(m_fd, kLength);
    ASSERT_TRUE(guarded);
    // Swallowed, the read would give 0 and the child would exit with 0.
    // The fault ends it by SIGBUS, or through the sanitizer's report in a
    // sanitized build, which takes SIGBUS first.
    EXPECT_DEATH(
        {
            auto *plain =
                static_cast<const volatile std::uint8_t *>(::mmap(nullptr, kLength, PROT_READ, MAP_PRIVATE, m_fd, 0));
            ::ftruncate(::open(m_path.c_str(), O_WRONLY), 0);
            std::exit(plain[2 * 4096]);
        },
        "");
}

TEST_F(GuardedMappingTest, RefusesWhatCannotBeMapped)
{
    ASSERT_GE(OpenFile(), 0);
    EXPECT_FALSE(GuardedMapping::Map(m_fd, 0));
    EXPECT_FALSE(GuardedMapping::Map(-1, kLength));
}

} // namespace
} // namespace quorvane
