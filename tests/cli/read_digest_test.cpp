// The record of a search's reads tells whether the file, read once more,
// still holds what each read gave.

#include "cli/read_digest.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::cli {
namespace {

namespace fs = std::filesystem;

// The digest is fed from the bytes in memory and then asked about the file on disk, so a
// difference counts when it falls under a recorded range. Cutting the file at 250000 takes the
// final 9980 bytes of the third read.
TEST(ReadDigestTest, TellsWhetherTheFileStillHoldsEveryRead)
{
    testing::ScratchFolder scratch("quorvane-digest");
    const fs::path path = scratch.Path() / "image.bin";
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const auto rewrite = [&](const std::vector<std::uint8_t> &content) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened for the check.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(content.data()), static_cast<std::streamsize>(content.size()));
    };
    const struct {
        const char *name;
        std::function<void()> change;
        bool held;
    } cases[] = {
        {"as read", [] {}, true},
        {"a byte changed inside a read", [&] {
             auto changed = bytes;
             // Offset 150001 lies in the second read alone, 99990 to 199989.
             changed[150001] ^= 1;
             rewrite(changed);
         }, false},
        {"a byte changed outside every read", [&] {
             auto changed = bytes;
             // The last read ends at 199980 + 60000 - 1 = 259979, so this byte was not recorded.
             changed[299999] ^= 1;
             rewrite(changed);
         }, true},
        {"cut inside the last read", [&] { fs::resize_file(path, 250000); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the full content, since the case before may have changed or shortened the file.
        rewrite(bytes);
        ReadDigest digest;
        // Reads as a search makes them: chunks that overlap a little.
        for (const auto &[pos, count] : {std::pair{0, 100000}, std::pair{99990, 100000}, std::pair{199980, 60000}})
            digest.Add({bytes.data() + pos, static_cast<std::size_t>(count)}, pos);
        c.change();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(digest.StillHeldBy(fd), c.held);
        ::close(fd);
    }
    // With no reads recorded there is nothing to compare, so even an invalid descriptor gives
    // true.
    EXPECT_TRUE(ReadDigest().StillHeldBy(-1));
}

} // namespace
} // namespace quorvane::cli
