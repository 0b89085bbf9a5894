// Names with control characters in quorvane-cli's text output: a newline
// in a name forged lines of its own, an escape sequence reached the
// terminal, and so could a byte that is not UTF-8 on a terminal of another
// encoding. They show escaped as `ls -b` shows them; JSON escapes them its
// own way.

#include "cli/cli_fixture.h"

#include "cli/name_text.h"

#include "support/case_names.h"

namespace quorvane {
namespace {

struct NameCase {
    std::string name;  // for the test's own name
    std::string file;  // the file name as it is on disk
    std::string shown; // as the text output shows it
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

const NameCase kNames[] = {
    {"newline forging an error line", "a\nquorvane-cli: b.bin: No such file or directory",
     "a\\nquorvane-cli: b.bin: No such file or directory"},
    {"escape sequence", "\033[2J\033[31mred.bin", "\\033[2J\\033[31mred.bin"},
    {"tab and carriage return", "a\tb\rc.bin", "a\\tb\\rc.bin"},
    {"backslash", "a\\nb.bin", "a\\\\nb.bin"},
    {"DEL and another control", "a\x7F\x01.bin", "a\\177\\001.bin"},
    {"C1 control in UTF-8",
     "a\xC2\x9B"
     "2J.bin",
     "a\\302\\2332J.bin"},
    {"letters of other scripts stay", "\xD0\xB6\xC3\xA9.bin", "\xD0\xB6\xC3\xA9.bin"},
    // Bytes outside well-formed UTF-8, as ls shows them in octal: on a
    // Latin-1 or CP1251 terminal a bare 0x9B starts an escape sequence.
    {"bare CSI byte", "raw\x9B" "31m.bin", "raw\\23331m.bin"},
    {"Latin-1 letter", "caf\xE9.bin", "caf\\351.bin"},
    {"UTF-8 letter beside a Latin-1 one", "\xC3\xA9\xE9.bin", "\xC3\xA9\\351.bin"},
    {"sequence cut by a dot", "a\xE2\x82.bin", "a\\342\\202.bin"},
    {"overlong slash", "a\xC0\xAF.bin", "a\\300\\257.bin"},
    {"encoded surrogate", "a\xED\xA0\x80.bin", "a\\355\\240\\200.bin"},
    {"lone continuation bytes", "a\x80\xBF.bin", "a\\200\\277.bin"},
};

TEST(EscapedTextTest, ShowsControlCharactersAsLsDoes)
{
    for (const NameCase &c : kNames)
        EXPECT_EQ(cli::EscapedText(c.file), c.shown) << c.name;
}

class CliControlCharactersTest : public CliTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CliControlCharactersTest, NamesShowEscapedInTextAndMessages)
{
    const NameCase &c = GetParam();
    const fs::path image = m_dir / c.file;
    fs::copy_file(m_image, image);
    const std::string folder = m_dir.string() + "/";
    const std::string shown = folder + c.shown;

    // Each line of several images starts with the shown name.
    auto outcome = Run({"list", image.string(), m_image.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with(shown + ": 0 ADDR 0018 LEN 09\n" + shown + ": 16383 ADDR 0304 LEN 01\n" +
                                        shown + ": 251 ADDR 1238 LEN 03\n"))
        << outcome.out;

    // A message is one line, whatever the name holds.
    fs::remove(image);
    outcome = Run({"find", image.string(), "1"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "quorvane-cli: " + shown + ": No such file or directory\n");
    outcome = Run({"extract", m_image.string(), "-o", (m_dir / c.file / "x.TXT").string()});
    EXPECT_EQ(outcome.err, "quorvane-cli: " + shown + "/x.TXT: No such file or directory\n");

    // JSON keeps the name and escapes it as JSON does.
    fs::copy_file(m_image, image);
    outcome = Run({"list", "--json", image.string()});
    EXPECT_EQ(outcome.out.find('\033'), std::string::npos);
    EXPECT_EQ(std::ranges::count(outcome.out, '\n'), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, CliControlCharactersTest, ::testing::ValuesIn(kNames), testing::CaseNameOf{});

TEST_F(CliTest, UsageErrorsShowControlCharactersEscaped)
{
    const auto outcome = Run({"lst\nquorvane-cli: forged"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "quorvane-cli: unknown command lst\\nquorvane-cli: forged\nTry 'quorvane-cli --help'.\n");
}

} // namespace
} // namespace quorvane
