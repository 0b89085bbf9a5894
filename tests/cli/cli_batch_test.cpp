// quorvane-cli over many images: one status for the run, each image's
// errors named, one export per image, standard input as an image.

#include "cli/cli_fixture.h"

namespace quorvane {
namespace {

// Adds a second image of 0x400 bytes, all 0xFF, that holds no field. It is readable, so find
// reports "Field not found" with status 1 and extract writes an empty export with status 0.
class CliBatchTest : public CliTest {
protected:
    void SetUp() override
    {
        // Goes first, because the lines below build on the folder m_dir of the base class.
        CliTest::SetUp();
        m_blank = m_dir / "blank.bin";
        Save(m_blank, Bytes(0x400, 0xFF));
    }
    fs::path m_blank;
};

// The status of the run is the highest of its images: 0 for found, 1 for a field not found, 2 for
// an image that cannot be read. The last row puts the missing file in the middle, so the image
// after it shows that the run goes on.
TEST_F(CliBatchTest, FindOverManyImagesNamesEachLineAndGivesTheWorstStatus)
{
    const auto missing = (m_dir / "missing.bin").string();
    const std::string image = m_image.string();
    const std::string blank = m_blank.string();
    const struct {
        const char *name;
        std::vector<std::string> images;
        int status;
    } cases[] = {
        {"all found", {image, image}, 0},
        {"one without the field", {image, blank}, 1},
        {"one unreadable", {blank, missing, image}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"find", "-n", "$FB", "--infos", Infos()};
        args.insert(args.end(), c.images.begin(), c.images.end());
        const auto outcome = Run(args);
        EXPECT_EQ(outcome.status, c.status);
        // Built in the order of the images. A missing file adds nothing here, as its one line goes
        // to standard error; the description line appears even for the blank image, before the
        // search result.
        std::string expected;
        for (const auto &name : c.images) {
            if (name == image) {
                for (const char *line : {"Field: $FB", "the same field, typed in hex", "ADDR: 1238", "LEN : 03",
                                         "DATA: 0A1B2C"})
                    expected += name + ": " + line + "\n";
            } else if (name == blank) {
                for (const char *line : {"Field: $FB", "the same field, typed in hex", "Field not found"})
                    expected += name + ": " + line + "\n";
            }
        }
        EXPECT_EQ(outcome.out, expected);
        EXPECT_EQ(outcome.err, c.status == 2 ? "quorvane-cli: " + missing + ": No such file or directory\n" : "");
    }
}

// The export's name is the image's with its last extension replaced by .TXT, whatever its case:
// other.dump.BIN becomes other.dump.TXT.
TEST_F(CliBatchTest, ExtractToAFolderWritesOneExportPerImageNamedAfterIt)
{
    const auto single = Run({"extract", m_image.string()});
    ASSERT_EQ(single.status, 0);
    const auto other = m_dir / "other.dump.BIN";
    fs::copy_file(m_image, other);
    const auto out = m_dir / "out";
    // extract does not create the folder itself; ExtractIntoAMissingFolderNamesTheFile checks
    // that.
    fs::create_directory(out);

    const auto outcome = Run({"extract", "-d", out.string(), m_image.string(), other.string(), m_blank.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(Slurp(out / "phone.TXT"), single.out);
    EXPECT_EQ(Slurp(out / "other.dump.TXT"), single.out);
    ASSERT_TRUE(fs::exists(out / "blank.TXT"));
    // No fields is not a failure: the file is written with 0 bytes. An image of 0 bytes is an
    // error instead, as the next test shows.
    EXPECT_EQ(fs::file_size(out / "blank.TXT"), 0u);
}

TEST_F(CliBatchTest, ExtractGoesOnPastAFailedImageAndNeverOverwritesItsOwnExport)
{
    const auto out = m_dir / "out";
    fs::create_directories(out);
    fs::create_directories(m_dir / "b");
    const auto twin = m_dir / "b" / "phone.bin"; // same name, other folder, other content
    Save(twin, Bytes(0x100, 0xFF));
    const auto empty = m_dir / "empty.bin";
    Save(empty, {});

    // The order matters. The empty image fails first and the twin third, each followed by an image
    // that must still be exported, and the twin comes after m_image so that the twin is the one
    // refused phone.TXT.
    const auto outcome = Run({"extract", "-d", out.string(), empty.string(), m_image.string(), twin.string(),
                              m_blank.string()});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "quorvane-cli: " + empty.string() + ": the image is empty (0 bytes); nothing to extract\n" +
                               "quorvane-cli: " + twin.string() + ": another image of this run was exported to " +
                               (out / "phone.TXT").string() + "; not replaced\n");
    EXPECT_EQ(Slurp(out / "phone.TXT"), Run({"extract", m_image.string()}).out);
    EXPECT_TRUE(fs::exists(out / "blank.TXT"));
    EXPECT_FALSE(fs::exists(out / "empty.TXT"));
}

TEST_F(CliBatchTest, ExtractIntoAMissingFolderNamesTheFile)
{
    const auto out = m_dir / "nowhere";
    const auto outcome = Run({"extract", "-d", out.string(), m_image.string()});
    EXPECT_EQ(outcome.status, 2);
    // Names the export that could not be opened, not the image, which was readable.
    EXPECT_EQ(outcome.err, "quorvane-cli: " + (out / "phone.TXT").string() + ": No such file or directory\n");
}

TEST_F(CliBatchTest, DashReadsTheImageFromStandardInput)
{
    const auto fromFile = Run({"extract", m_image.string()});
    const std::string cli = QUORVANE_CLI;
    // The second argument of Run replaces the program to start, here by a shell that sets up the
    // redirection. The quotes keep paths with spaces whole.
    auto outcome = Run({"-c", "exec '" + cli + "' extract - < '" + m_image.string() + "'"}, "/bin/sh");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, fromFile.out);

    // Through a pipe, and named "standard input" in the lines of many images.
    outcome = Run({"-c", "cat '" + m_image.string() + "' | '" + cli + "' find -n 0 - '" + m_blank.string() +
                             "' --infos '" + Infos() + "'"},
                  "/bin/sh");
    // A pipeline ends with the status of its last command, so this is the program's: 1, because
    // the blank image lacks field 0.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.out.starts_with("standard input: Field: 0\nstandard input: IMEI\n")) << outcome.out;
    EXPECT_NE(outcome.out.find(m_blank.string() + ": Field not found\n"), std::string::npos);

    outcome = Run({"-c", "exec '" + cli + "' extract - < /dev/null"}, "/bin/sh");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "quorvane-cli: standard input: the image is empty (0 bytes); nothing to extract\n");
}

// An endless input used to be read (and counted) for ever.
TEST_F(CliBatchTest, StandardInputIsReadUpToWhatAnImageHolds)
{
    const std::string cli = QUORVANE_CLI;
    // A warning, not an error: the status stays what the command gives for the part that was read,
    // 0 for list and 1 for a find without a match.
    const std::string longer = "quorvane-cli: standard input: input of more than 5000004 bytes; field searches "
                               "cover only its first 5000004 bytes\n";
    const struct {
        const char *name;
        std::string command; // the rest of the command line
        int status;
        std::string err;
    } cases[] = {
        {"list", "list -", 0, longer},
        {"find", "find - 1", 1, longer},
        {"extract", "extract -", 0, longer},
        {"diff", "diff - '" + m_blank.string() + "'", 0, longer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // timeout ends what would never end, so the test fails instead.
        const auto outcome = Run({"-c", "exec timeout 30 '" + cli + "' " + c.command + " < /dev/zero"}, "/bin/sh");
        // If the 30 seconds run out, timeout returns 124, which no row expects.
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
    }
}

TEST_F(CliBatchTest, VersionIsTheOneTheWindowShows)
{
    const auto outcome = Run({"--version"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "quorvane-cli 0.03\n");
}

TEST_F(CliBatchTest, InfosComesFromBesideTheProgramThenTheConfigFolder)
{
    fs::create_directories(m_dir / "bin");
    fs::create_directories(m_dir / "config/quorvane");
    // A copy in its own folder, so that infos.ini can be put beside the program without touching
    // the built one.
    const auto program = m_dir / "bin" / "quorvane-cli";
    fs::copy_file(QUORVANE_CLI, program);
    // Cuts out the text between the first line and "ADDR". For "Field: 251", "beside the program",
    // "ADDR: ..." it gives the middle line; when that line is empty, the two positions are one
    // apart and the length is 0.
    const auto description = [&] {
        const auto outcome = Run({"find", m_image.string(), "251"}, program.string());
        EXPECT_EQ(outcome.status, 0);
        return outcome.out.substr(outcome.out.find('\n') + 1, outcome.out.find("\nADDR") - outcome.out.find('\n') - 1);
    };
    EXPECT_EQ(description(), "");
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the next run reads it.
    std::ofstream(m_dir / "config/quorvane/infos.ini") << "[Field Infos]\n251=from the config folder\n";
    EXPECT_EQ(description(), "from the config folder");
    // The config folder's file is still there, so this shows which of the two wins.
    std::ofstream(m_dir / "bin/infos.ini") << "[Field Infos]\n251=beside the program\n";
    EXPECT_EQ(description(), "beside the program");
}

} // namespace
} // namespace quorvane
