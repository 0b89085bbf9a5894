// A relative name made absolute against the working folder, and nothing
// else about it changed: no link followed, no ".." taken away.

#include "platform/posix/absolute_path.h"

#include "support/scoped_working_folder.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

TEST(AbsolutePathTest, PutsARelativeNameAfterTheWorkingFolder)
{
    testing::ScratchFolder scratch("quorvane-absolute");
    fs::create_directories(scratch.Path() / "work" / "t");
    fs::create_directory_symlink(scratch.Path() / "work" / "t", scratch.Path() / "work" / "link");
    // The folder as the kernel names it, without links.
    const std::string work = fs::canonical(scratch.Path() / "work").string();
    const testing::ScopedWorkingFolder inWork(work);
    const struct {
        const char *path;
        std::string absolute;
    } cases[] = {
        {"", ""},
        {"/already/absolute/../x.bin", "/already/absolute/../x.bin"},
        {"t/phone.bin", work + "/t/phone.bin"},
        {"phone.bin", work + "/phone.bin"},
        {"./t/phone.bin", work + "/t/phone.bin"},
        {".//./t/phone.bin", work + "/t/phone.bin"},
        {"../phone.bin", work + "/../phone.bin"},
        {"t/../phone.bin", work + "/t/../phone.bin"},
        {"link/phone.bin", work + "/link/phone.bin"},
        {".hidden.bin", work + "/.hidden.bin"},
        {"t//phone.bin", work + "/t//phone.bin"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AbsolutePath(c.path), c.absolute) << '"' << c.path << '"';
}

} // namespace
} // namespace quorvane
