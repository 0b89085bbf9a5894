// A read lease tells whether anybody writes a file while it is read: it is
// refused while some program holds the file open for writing, and broken
// (without the writer waiting for it) when one opens it later.

#include "platform/posix/read_lease.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class ReadLeaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(m_path) << "image";
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_fd, 0);
    }
    void TearDown() override { ::close(m_fd); }

    testing::ScratchFolder m_scratch{"quorvane-lease"};
    fs::path m_path = m_scratch.Path() / "image.bin";
    int m_fd = -1;
};

TEST_F(ReadLeaseTest, RefusedWhileAnotherHolderMayWrite)
{
    ReadLease lease;
    ASSERT_EQ(lease.Take(m_fd), ReadLease::Outcome::Held) << "leases are needed for this test";
    EXPECT_TRUE(lease.Held());
    EXPECT_FALSE(lease.Broken());
    lease.Release();
    EXPECT_FALSE(lease.Held());

    const int writer = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(lease.Take(m_fd), ReadLease::Outcome::Writers);
    EXPECT_FALSE(lease.Held());
    ::close(writer);
    EXPECT_EQ(lease.Take(m_fd), ReadLease::Outcome::Held);
}

TEST_F(ReadLeaseTest, AWriterArrivingBreaksTheLeaseAndHardlyWaits)
{
    ReadLease lease;
    ASSERT_EQ(lease.Take(m_fd), ReadLease::Outcome::Held);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
        ::_exit(fd >= 0 && ::write(fd, "X", 1) == 1 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Far below the kernel's lease-break time (45 s by default).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(lease.Broken());
}

} // namespace
} // namespace quorvane
