// Runs the built quorvane-cli as a script would and checks its output,
// messages, exit status and files.

#include "cli/cli_fixture.h"

#include "shell/fields/field_export.h"

namespace quorvane {
namespace {

// Each row is one run whose whole standard output must match byte for byte. Status 0 means the
// field was found, 1 that the number is valid but the image has no such field, 2 that the number
// was refused.
TEST_F(CliTest, FindPrintsTheReportAndTellsTheOutcomeByStatus)
{
    // $FB is 15 * 16 + 11 = 251, so both rows reach the same record, yet their descriptions
    // differ: the infos entry goes by the number as typed. -1 finds the record with data 77, which
    // the extract test lists as 16383, the low 14 bits of -1; it has no description, hence the
    // blank line. In the IMEI the half-bytes are swapped: after the 08, 1A gives the digit 1, 32
    // gives 23, 54 gives 45, and so on to 123456789012345.
    const struct {
        const char *number;
        int status;
        const char *out;
    } cases[] = {
        {"251", 0, "Field: 251\nРежим сети; GSM, DCS\nADDR: 1238\nLEN : 03\nDATA: 0A1B2C\n"},
        {"$FB", 0, "Field: $FB\nthe same field, typed in hex\nADDR: 1238\nLEN : 03\nDATA: 0A1B2C\n"},
        {"0", 0, "Field: 0\nIMEI\nADDR: 0018\nLEN : 09\nDATA: 081A32547698103254\nIMEI: 123456789012345\n"},
        {"-1", 0, "Field: -1\n\nADDR: 0304\nLEN : 01\nDATA: 77\n"},
        {"1000", 1, "Field: 1000\nСлужебное поле\nField not found\n"},
        {"12a", 2, "ERROR\nEnter DEC (251 or 231 ...) or HEX ($1F or $BD ...)\n"},
        {"251 ", 2, "ERROR\nEnter DEC (251 or 231 ...) or HEX ($1F or $BD ...)\n"},
        {"-$1", 2, "ERROR\nEnter DEC (251 or 231 ...) or HEX ($1F or $BD ...)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // The infos file is named outright, so an infos.ini that happens to lie beside the built
        // program cannot change the descriptions.
        const auto outcome = Run({"find", m_image.string(), c.number, "--infos", Infos()});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        // Holds for the refused numbers too: their ERROR text is part of the report on standard
        // output, unlike usage errors, which go to standard error.
        EXPECT_EQ(outcome.err, "");
    }
    // Options may stand anywhere, also as --infos=FILE.
    const auto outcome = Run({"--infos=" + Infos(), "find", m_image.string(), "251"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with("Field: 251\nРежим сети"));
}

// The program is run from a copy in the test's folder, so the test alone decides whether an
// infos.ini lies beside it.
TEST_F(CliTest, FindReadsInfosBesideTheExecutable)
{
    const auto program = m_dir / "quorvane-cli";
    fs::copy_file(QUORVANE_CLI, program);
    auto outcome = Run({"find", m_image.string(), "251"}, program.string());
    EXPECT_EQ(outcome.status, 0);
    // With no infos.ini the description line stays blank and the run still succeeds; only a file
    // named with --infos has to exist.
    EXPECT_EQ(outcome.out, "Field: 251\n\nADDR: 1238\nLEN : 03\nDATA: 0A1B2C\n");

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts.
    std::ofstream(m_dir / "infos.ini") << "[field infos]\n251 = \"beside the program\"\n";
    outcome = Run({"find", m_image.string(), "251"}, program.string());
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "Field: 251\nbeside the program\nADDR: 1238\nLEN : 03\nDATA: 0A1B2C\n");
}

TEST_F(CliTest, ExtractWritesTheExportToStandardOutputOrAFile)
{
    // The order is by field number, not by place in the image: 16383 comes last although its
    // record (0304) lies before that of 251 (1238). Each line ends in a blank and CR LF, whatever
    // the platform.
    const std::string expected = "Field 0 (9 bytes): 08 1A 32 54 76 98 10 32 54 \r\n"
                                 "Field 251 (3 bytes): 0A 1B 2C \r\n"
                                 "Field 16383 (1 bytes): 77 \r\n";
    auto outcome = Run({"extract", m_image.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");

    const auto out = m_dir / "fields.txt";
    // The old text is longer than the new export, so bytes left over from it would show in the
    // comparison below.
    std::ofstream(out) << "an older export that is much longer than the new one........................";
    // Mode 0640 differs from what a newly made file usually gets, so an export that replaced the
    // file without carrying its permissions over would be noticed.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    outcome = Run({"extract", m_image.string(), "-o", out.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(Slurp(out), expected);
    EXPECT_EQ(fs::status(out).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    outcome = Run({"extract", m_image.string(), "-o", "-"});
    EXPECT_EQ(outcome.out, expected);
}

// Bytes of FF hold no record, which is a valid result: status 0 and an empty file. An image of 0
// bytes is an error instead, as the failures test shows.
TEST_F(CliTest, ExtractOfAnImageWithoutFieldsGivesAnEmptyFile)
{
    const auto blank = m_dir / "blank.bin";
    Save(blank, Bytes(300, 0xFF));
    const auto out = m_dir / "none.txt";
    const auto outcome = Run({"extract", blank.string(), "-o", out.string()});
    EXPECT_EQ(outcome.status, 0);
    // Has to stop the test here, as file_size throws for a file that does not exist.
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(fs::file_size(out), 0u);
}

// The line gives the length the record declares and the bytes inside the
// image; standard error says which record was cut, in a file and on
// standard output alike.
TEST_F(CliTest, ExtractWritesRecordsThatRunPastTheEndWithTheBytesInside)
{
    const auto cut = m_dir / "cut.bin";
    // The length byte is one less than the data length: 00 declares 1 byte, 0F declares 16. Field
    // 5 starts at 34 and its header takes 4 bytes, so only offsets 38 and 39 of the 40-byte image
    // are left for its data.
    Save(cut, FieldImageBuilder(40).Record(10, 3, 0x00, Bytes{0x33}).Record(34, 5, 0x0F, Bytes{0x0A, 0x0B}).Bytes());
    const std::string lines = "Field 3 (1 bytes): 33 \r\nField 5 (16 bytes): 0A 0B \r\n";
    const std::string note =
        "quorvane-cli: " + cut.string() + ": field 5 runs past the end of the image: only 2 of its 16 data bytes are exported\n";
    auto outcome = Run({"extract", cut.string()});
    // A cut record is worth a note but is no failure, so scripts still see success.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, lines);
    EXPECT_EQ(outcome.err, note);

    const auto out = m_dir / "cut.txt";
    outcome = Run({"extract", cut.string(), "-o", out.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(Slurp(out), lines);
    EXPECT_EQ(outcome.err, note);
}

// Every case must end with status 2, nothing on standard output and exactly one message, and must
// leave the folder as it was. The image is compared at the end because two cases name it as their
// own output.
TEST_F(CliTest, FailuresGiveOneLineAndStatus2AndNoFile)
{
    const auto empty = m_dir / "empty.bin";
    Save(empty, {});
    fs::create_directory(m_dir / "folder");
    const auto existing = m_dir / "existing.txt";
    std::ofstream(existing) << "keep me";
    const auto fifo = m_dir / "pipe.bin";
    // Nothing ever opens the other end of this pipe, so a plain blocking open for reading would
    // hang the test; the program has to refuse it without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto hugeInfos = m_dir / "huge.ini";
    std::ofstream(hugeInfos).close();
    // 16 * 1,048,576 + 1 = 16,777,217 bytes, the smallest size over the limit. Resizing sets the
    // length without writing the data.
    fs::resize_file(hugeInfos, (std::uintmax_t{16} << 20) + 1);
    const auto imageLink = m_dir / "image-link.bin";
    // The link's path differs from the image's, so comparing the two names would not reveal that
    // they are one file.
    fs::create_symlink(m_image, imageLink);
    const std::string imageBytes = Slurp(m_image);
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"empty image", {"extract", empty.string(), "-o", (m_dir / "out.txt").string()},
         "quorvane-cli: " + empty.string() + ": the image is empty (0 bytes); nothing to extract\n"},
        {"missing image", {"extract", (m_dir / "missing.bin").string()},
         "quorvane-cli: " + (m_dir / "missing.bin").string() + ": No such file or directory\n"},
        {"image is a folder", {"find", (m_dir / "folder").string(), "1"},
         "quorvane-cli: " + (m_dir / "folder").string() + ": Is a directory\n"},
        {"output in a missing folder", {"extract", m_image.string(), "-o", (m_dir / "no/out.txt").string()},
         "quorvane-cli: " + (m_dir / "no/out.txt").string() + ": No such file or directory\n"},
        {"output is a folder", {"extract", m_image.string(), "-o", (m_dir / "folder").string()},
         "quorvane-cli: " + (m_dir / "folder").string() + ": Is a directory\n"},
        {"missing infos file", {"find", m_image.string(), "251", "--infos", (m_dir / "nope.ini").string()},
         "quorvane-cli: " + (m_dir / "nope.ini").string() + ": No such file or directory\n"},
        {"image is a pipe", {"extract", fifo.string()},
         "quorvane-cli: " + fifo.string() + ": It is a named pipe (FIFO); only regular files are opened.\n"},
        {"image is an endless device", {"find", "/dev/zero", "1"},
         "quorvane-cli: /dev/zero: It is a character device; only regular files are opened.\n"},
        {"infos file is a pipe", {"find", m_image.string(), "251", "--infos", fifo.string()},
         "quorvane-cli: " + fifo.string() + ": It is a named pipe (FIFO); only regular files are opened.\n"},
        {"infos file over 16 MiB", {"find", m_image.string(), "251", "--infos", hugeInfos.string()},
         "quorvane-cli: " + hugeInfos.string() + ": It holds 16777217 bytes; description files of at most 16 MiB are read.\n"},
        {"output is the image", {"extract", m_image.string(), "-o", m_image.string()},
         "quorvane-cli: " + m_image.string() +
             ": this is the image being read; an export never replaces its own input\n"},
        {"output is a link to the image", {"extract", m_image.string(), "-o", imageLink.string()},
         "quorvane-cli: " + imageLink.string() +
             ": this is the image being read; an export never replaces its own input\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so a difference is charged to the run in between and not to an
        // earlier one.
        const auto before = Names();
        const auto outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(Names(), before);
    }
    EXPECT_EQ(Slurp(existing), "keep me");
    EXPECT_EQ(Slurp(m_image), imageBytes);
}

TEST_F(CliTest, FullStandardOutputIsAFailure)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Run through a shell so that standard output is /dev/full.
    const std::string command = std::string("exec '") + QUORVANE_CLI + "' extract '" + m_image.string() + "' >/dev/full";
    // Writes to /dev/full fail with ENOSPC, which gives the message below. With exec the program
    // takes the shell's place, so the status is its own.
    const auto outcome = Run({"-c", command}, "/bin/sh");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "quorvane-cli: standard output: No space left on device\n");
}

// A full disk or a closed pipe under standard output is said once, and the
// run ends there with status 2, whatever images are left.
TEST_F(CliTest, AFailingStandardOutputIsSaidOnceAndEndsTheRun)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string image = m_image.string();
    // The arguments are shell text because the redirection needs a shell. The image is repeated so
    // that a run which carried on after the first failed write would have further output to fail
    // on.
    const struct {
        const char *name;
        std::string args;
    } cases[] = {
        {"list", "list '" + image + "' '" + image + "' '" + image + "'"},
        {"find -n", "find -n 251 '" + image + "' '" + image + "'"},
        {"search", "search --json --hex 0A '" + image + "' '" + image + "'"},
        {"search, lines", "search --hex 0A '" + image + "' '" + image + "'"},
        {"help", "--help"},
        {"version", "--version"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = Run({"-c", std::string("exec '") + QUORVANE_CLI + "' " + c.args + " >/dev/full"}, "/bin/sh");
        EXPECT_EQ(outcome.status, 2);
        // The exact comparison is what proves the message is given once; a second copy would make
        // the text differ.
        EXPECT_EQ(outcome.err, "quorvane-cli: standard output: No space left on device\n");
    }
}

TEST_F(CliTest, LongImageIsSearchedInItsFirstPartWithAWarning)
{
    const auto big = m_dir / "big.bin";
    // The file has 5,000,014 bytes and field 10 starts at offset 5,000,004, the first one outside
    // the searched part, so only field 9 is exported. The warning leaves the status at 0.
    Save(big, FieldImageBuilder(std::size_t{5'000'004} + 10).Record(100, 9, 0x00, Bytes{0x99}).Record(5'000'004, 10, 0x00).Bytes());
    const auto outcome = Run({"extract", big.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "Field 9 (1 bytes): 99 \r\n");
    EXPECT_EQ(outcome.err, "quorvane-cli: " + big.string() +
                               ": file of 5000014 bytes; field searches cover only its first 5000004 bytes\n");
}

TEST_F(CliTest, HelpAndUsageErrors)
{
    for (const char *help : {"--help", "-h"}) {
        const auto outcome = Run({help});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.out.starts_with("Usage: quorvane-cli find IMAGE NUMBER [--infos FILE] [--json]\n"));
    }
    // COMMAND --help: that command's forms and options alone.
    const struct {
        std::vector<std::string> args;
        const char *usage;
        const char *option;
    } helps[] = {
        {{"find", "--help"}, "Usage: quorvane-cli find IMAGE NUMBER [--infos FILE] [--json]\n", "--infos FILE"},
        {{"extract", "-h"}, "Usage: quorvane-cli extract IMAGE [-o FILE]\n", "-d, --directory DIR"},
        {{"list", "x.bin", "--help"}, "Usage: quorvane-cli list IMAGE... [--json]\n", "--json"},
        {{"--help", "diff"}, "Usage: quorvane-cli diff IMAGE_A IMAGE_B [--json]\n", "--json"},
        {{"search", "--help"}, "Usage: quorvane-cli search --hex BYTES IMAGE... [--json]\n", "--translation NAME"},
    };
    // Help wins wherever it stands and before any image is opened: x.bin is never made, and --help
    // may come before the command.
    for (const auto &help : helps) {
        const auto outcome = Run(help.args);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.out.starts_with(help.usage)) << outcome.out;
        EXPECT_NE(outcome.out.find(help.option), std::string::npos) << help.option;
        EXPECT_EQ(outcome.out.find("COMMAND --help"), std::string::npos);
    }
    // Short options are read letter by letter: -old.bin starts with -o, which list does not take,
    // while -x.bin is reported with the whole argument because -x is unknown. Long options are not
    // completed, so --js is not --json. The files named here are not created, as the command line
    // is judged before anything is opened.
    const struct {
        std::vector<std::string> args;
        const char *problem;
    } cases[] = {
        {{}, "no command given"},
        {{"lst", "x.bin"}, "unknown command lst"},
        {{"find", "x.bin"}, "find needs IMAGE and NUMBER"},
        {{"find", "x.bin", "1", "2"}, "unexpected argument 2"},
        {{"extract"}, "extract needs IMAGE"},
        {{"extract", "x.bin", "-o"}, "option -o needs a file name"},
        {{"extract", "x.bin", "--verbose"}, "unknown option --verbose"},
        {{"extract", "x.bin", "--infos", "i.ini"}, "option --infos belongs to find"},
        {{"find", "x.bin", "1", "-o", "out.txt"}, "option -o belongs to extract"},
        {{"list", "x.bin", "-x"}, "unknown option -x"},
        {{"list", "-old.bin"}, "option -o belongs to extract"},
        {{"list", "-x.bin"}, "unknown option -x in -x.bin"},
        {{"list", "x.bin", "--js"}, "unknown option --js"},
    };
    for (const auto &c : cases) {
        const auto outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 2) << c.problem;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, std::string("quorvane-cli: ") + c.problem + "\nTry 'quorvane-cli --help'.\n");
    }
    // After "--" even a number that looks like an option is the NUMBER.
    const auto outcome = Run({"find", m_image.string(), "--", "--help"});
    // Status 2 alone would also fit a usage error; the ERROR text on standard output shows that
    // --help reached find as a number and was refused there.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.out.starts_with("ERROR\n"));
}

} // namespace
} // namespace quorvane
