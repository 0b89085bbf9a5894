/*
 * Checks that a file is loaded whole when it fits and cut when it does not, with its real size
 * reported either way, and that a failed read gives the system's reason. The long-file test also
 * passes the bytes on to MemoryImage, since the two must agree on how an oversized file is
 * recognised.
 */
#include "shell/image_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X characters, so it needs a string it can
        // change.
        std::string pattern = (fs::temp_directory_path() / "quorvane-image-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(ImageFileTest, ReadsTheWholeFile)
{
    const auto path = m_dir / "small.bin";
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // read.
    std::ofstream(path, std::ios::binary) << std::string("\x04\x00\x40\x00\x01", 5);
    const auto read = ReadImageFile(path.string());
    ASSERT_TRUE(read.ok) << read.errorText;
    EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{0x04, 0x00, 0x40, 0x00, 0x01}));
    EXPECT_EQ(read.fileSize, 5);

    std::ofstream(m_dir / "empty.bin");
    const auto empty = ReadImageFile((m_dir / "empty.bin").string());
    ASSERT_TRUE(empty.ok);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST_F(ImageFileTest, LongFileReadsOneByteBeyondTheCapacity)
{
    const auto path = m_dir / "long.bin";
    std::ofstream(path, std::ios::binary).put('\x7E');
    fs::resize_file(path, std::uintmax_t{ImageCapacity} + 100000);
    const auto read = ReadImageFile(path.string());
    ASSERT_TRUE(read.ok);
    // The one extra byte is what lets Fill report Truncated without loading the rest.
    EXPECT_EQ(read.bytes.size(), std::size_t{ImageCapacity} + 1);
    EXPECT_EQ(read.bytes[0], 0x7E);
    EXPECT_EQ(read.fileSize, std::int64_t{ImageCapacity} + 100000);
    MemoryImage image;
    EXPECT_EQ(image.Fill(read.bytes), FillOutcome::Truncated);
    EXPECT_EQ(image.ImageSize(), ImageCapacity);
}

TEST_F(ImageFileTest, FailuresCarryTheReason)
{
    const auto missing = ReadImageFile((m_dir / "missing.bin").string());
    EXPECT_FALSE(missing.ok);
    // These are the C library's texts for ENOENT and EISDIR.
    EXPECT_EQ(missing.errorText, "No such file or directory");
    const auto folder = ReadImageFile(m_dir.string());
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.errorText, "Is a directory");
}

} // namespace
} // namespace quorvane
