/*
 * Checks that BinFileReader opens a file as a stream with its size, and that a refused file leaves
 * a readable reason in ErrorText. Each test works in a temporary directory of its own, made in
 * SetUp and removed with its contents in TearDown. Sizes around the limit come from sparse files,
 * so gigabytes can be tested without being written.
 */
#include "shell/bin_file_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

class BinFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quorvane-reader-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own buffer, and
        // m_dir may be set only after it.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup cannot fail the
        // test.
        fs::remove_all(m_dir, ignored);
    }
    // A file of `size` bytes that takes no room on disk.
    fs::path Sparse(const std::string &name, std::uintmax_t size) const
    {
        const fs::path path = m_dir / name;
        // resize_file needs an existing file, so an empty one is created and closed first.
        std::ofstream(path).close();
        fs::resize_file(path, size);
        return path;
    }
    fs::path m_dir;
};

TEST_F(BinFileReaderTest, ReadsAFileAsAStream)
{
    const fs::path path = m_dir / "phone.bin";
    // The explicit length keeps the zero byte: without it the string would end after two bytes.
    std::ofstream(path, std::ios::binary) << std::string("\x01\x02\x00\xFF", 4);
    BinFileReader reader;
    ASSERT_TRUE(reader.Open(path.string())) << reader.ErrorText();
    EXPECT_EQ(reader.Size(), 4);
    const std::string bytes{std::istreambuf_iterator<char>(reader.Stream()), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, std::string("\x01\x02\x00\xFF", 4));
    EXPECT_FALSE(reader.ReadFailed());
}

TEST_F(BinFileReaderTest, RefusesWhatItCannotOpenWithTheReason)
{
    const fs::path folder = m_dir / "folder.bin";
    fs::create_directory(folder);
    struct Case {
        fs::path path;
        std::string reason;
    };
    // 1 << 31 is one byte over the limit. 5 << 30 does not fit 32 bits: cut down to them it would
    // be 1073741824 and pass as a small file, so the size must be compared in full width.
    const Case cases[] = {
        {m_dir / "missing.bin", "No such file or directory"},
        {folder, "Is a directory"},
        {Sparse("huge.bin", std::uintmax_t{1} << 31),
         "The file holds 2147483648 bytes; the editor opens files of at most 2147483647 bytes (2 GiB - 1)."},
        {Sparse("huger.bin", std::uintmax_t{5} << 30),
         "The file holds 5368709120 bytes; the editor opens files of at most 2147483647 bytes (2 GiB - 1)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.string());
        BinFileReader reader;
        EXPECT_FALSE(reader.Open(c.path.string()));
        EXPECT_EQ(reader.ErrorText(), c.reason);
    }
}

TEST_F(BinFileReaderTest, TheLargestFileTheEditorHoldsOpens)
{
    BinFileReader reader;
    ASSERT_TRUE(reader.Open(Sparse("largest.bin", kMaxDocumentFileSize).string())) << reader.ErrorText();
    // The limit itself is still allowed; one byte more is refused in the test above.
    EXPECT_EQ(reader.Size(), kMaxDocumentFileSize);
}

TEST_F(BinFileReaderTest, UnreadableFileIsRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not bind root";
    const fs::path path = m_dir / "secret.bin";
    // The temporary stream closes at the end of this statement, so the byte is written before the
    // permissions are taken away.
    std::ofstream(path) << "x";
    ::chmod(path.c_str(), 0);
    BinFileReader reader;
    EXPECT_FALSE(reader.Open(path.string()));
    EXPECT_EQ(reader.ErrorText(), "Permission denied");
}

} // namespace
} // namespace quorvane
