/*
 * Copies between two open descriptors, once as a whole by CloneFile and once in ranges by
 * CopyFileRange, and compares the target with the known source bytes. A clone may be refused, and
 * then the target must still be empty so that a caller can copy instead. The range copy is driven
 * by its return value, where 0 means the end of the source.
 */
#include "platform/posix/file_clone.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class FileCloneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 12411 bytes, a multiple of neither the page size nor the 4000-byte piece used below, so
        // the last piece is a short one.
        m_bytes.resize(3 * 4096 + 123);
        // i * 7 alone repeats every 256 bytes. Adding i >> 8 shifts each block by one, so a block
        // copied to the wrong place shows.
        for (std::size_t i = 0; i < m_bytes.size(); ++i)
            m_bytes[i] = static_cast<char>(i * 7 + (i >> 8));
        std::ofstream(m_dir / "from.bin", std::ios::binary) << m_bytes;
        m_from = ::open((m_dir / "from.bin").c_str(), O_RDONLY | O_CLOEXEC);
        m_to = ::open((m_dir / "to.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(m_from, 0);
        ASSERT_GE(m_to, 0);
    }
    void TearDown() override
    {
        ::close(m_from);
        ::close(m_to);
    }
    [[nodiscard]] std::string Copied() const
    {
        std::ifstream in(m_dir / "to.bin", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    testing::ScratchFolder m_scratch{"quorvane-clone"};
    const fs::path &m_dir = m_scratch.Path();
    std::string m_bytes;
    int m_from = -1;
    int m_to = -1;
};

TEST_F(FileCloneTest, CloneGivesTheSameBytesOrLeavesTheTargetEmpty)
{
    // Either answer is right, since cloning depends on the file system.
    const bool cloned = CloneFile(m_from, m_to);
    EXPECT_EQ(Copied(), cloned ? m_bytes : std::string());
}

TEST_F(FileCloneTest, CopyInPiecesGivesTheSameBytesAndStopsAtTheEnd)
{
    std::int64_t pos = 0;
    for (;;) {
        // Full pieces would be 4000 three times, then 411, then 0. Shorter ones are allowed, so
        // pos advances by what was really copied.
        const std::size_t got = CopyFileRange(m_from, m_to, pos, 4000);
        if (got == 0)
            break;
        ASSERT_LE(got, 4000u);
        pos += static_cast<std::int64_t>(got);
    }
    EXPECT_EQ(pos, static_cast<std::int64_t>(m_bytes.size()));
    EXPECT_EQ(Copied(), m_bytes);
}

TEST_F(FileCloneTest, CopyIntoAFileOpenForAppendingFallsBackAndStillCopies)
{
    // The kernel refuses its own copy into an append-only descriptor.
    ::close(m_to);
    m_to = ::open((m_dir / "to.bin").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(m_to, 0);
    EXPECT_EQ(CopyFileRange(m_from, m_to, 0, m_bytes.size()), m_bytes.size());
    EXPECT_EQ(Copied(), m_bytes);
}

TEST_F(FileCloneTest, UnreadableSourceRaises)
{
    const int writeOnly = ::open((m_dir / "from.bin").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writeOnly, 0);
    // The descriptor cannot be read, and that must raise: a returned 0 would look like the end of
    // the source.
    EXPECT_THROW((void)CopyFileRange(writeOnly, m_to, 0, 100), std::system_error);
    ::close(writeOnly);
}

} // namespace
} // namespace quorvane
