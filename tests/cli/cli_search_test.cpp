// quorvane-cli search: every match offset of hex bytes or text in whole
// images, as lines or JSON; 0 found, 1 not found, 2 an error, the worst over all images.

#include "cli/cli_fixture.h"

#include "support/case_names.h"

#include <algorithm>
#include <cstdio>

namespace quorvane {
namespace {

// Planted: "ABC" at 1, "abc" at 4, "AAAA" at 7, 0A 1B 2C at 0x0B, ANSI
// "Éé" at 0x0E, the OEM é at 0x10, the EBCDIC "A" at 0x11, 0A FF 2C at 0x12.
const Bytes kPlanted{'x',  'A',  'B',  'C',  'a',  'b',  'c',  'A',  'A',  'A', 'A',
                     0x0A, 0x1B, 0x2C, 0xC9, 0xE9, 0x82, 0xC1, 0x0A, 0xFF, 0x2C};

class CliSearchTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        Save(m_dir / "a.bin", kPlanted);
        Save(m_dir / "b.bin", Bytes(64, 0x00));
    }

    // "{a}", "{b}" and "{missing}" stand for files in the test's folder.
    [[nodiscard]] std::string Expand(std::string text) const
    {
        for (const char *name : {"a", "b", "missing"}) {
            const std::string key = std::string("{") + name + "}";
            const std::string path = (m_dir / (std::string(name) + ".bin")).string();
            for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + path.size()))
                text.replace(at, key.size(), path);
        }
        return text;
    }
};

struct SearchCase {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const SearchCase &c, std::ostream *out)
{
    *out << c.name;
}

const SearchCase kSearchCases[] = {
    {"hex with a wildcard", {"--hex", "0A ?? 2C", "{a}"}, 0, "000B\n0012\n", ""},
    {"hex in lower case without blanks", {"--hex=0a1b2c", "{a}"}, 0, "000B\n", ""},
    {"overlapping text", {"--text", "AAA", "{a}"}, 0, "0007\n0008\n", ""},
    {"text in its own case", {"--text", "abc", "{a}"}, 0, "0004\n", ""},
    {"text ignoring case", {"--text", "abc", "--ignore-case", "{a}"}, 0, "0001\n0004\n", ""},
    {"accented letter ignoring case", {"--ignore-case", "--text", "\u00E9", "{a}"}, 0, "000E\n000F\n", ""},
    {"OEM translation", {"--text", "\u00E9", "--translation", "oem", "{a}"}, 0, "0010\n", ""},
    {"EBCDIC translation", {"--translation=ebcdic", "--text", "A", "{a}"}, 0, "0011\n", ""},
    {"nothing found", {"--text", "zz", "{a}"}, 1, "", ""},
    {"JSON", {"--json", "--text", "AAA", "{a}"}, 0, "{\"image\":\"{a}\",\"matches\":[7,8]}\n", ""},
    {"JSON of nothing found", {"--hex", "FFFF", "{a}", "--json"}, 1, "{\"image\":\"{a}\",\"matches\":[]}\n", ""},
    {"several images name each line and give the worst status",
     {"--text", "abc", "{a}", "{b}", "{a}"},
     1,
     "{a}: 0004\n{a}: 0004\n",
     ""},
    {"an unreadable image among others",
     {"--text", "AAA", "{missing}", "{a}"},
     2,
     "{a}: 0007\n{a}: 0008\n",
     "quorvane-cli: {missing}: No such file or directory\n"},
    {"refused hex", {"--hex", "0G", "{a}"}, 2, "", "quorvane-cli: --hex: \u201C0G\u201D is not a hex byte.\n"},
    {"character outside Windows-1252",
     {"--text", "\u0416", "{a}"},
     2,
     "",
     "quorvane-cli: --text: \u201C\u0416\u201D is not a Windows-1252 character.\n"},
    {"character the translation lacks",
     {"--text", "\u00E9", "--translation", "ebcdic", "{a}"},
     2,
     "",
     "quorvane-cli: --text: \u201C\u00E9\u201D cannot be searched for in the EBCDIC translation.\n"},
    {"text that is not UTF-8", {"--text", "\xE9", "{a}"}, 2, "", "quorvane-cli: --text: The text is not UTF-8.\n"},
};

class CliSearchCaseTest : public CliSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(CliSearchCaseTest, PrintsEveryMatchAndTellsByStatus)
{
    const SearchCase &c = GetParam();
    std::vector<std::string> args{"search"};
    for (const auto &arg : c.args)
        args.push_back(Expand(arg));
    const auto outcome = Run(args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, Expand(c.out));
    EXPECT_EQ(outcome.err, Expand(c.err));
}

INSTANTIATE_TEST_SUITE_P(Cases, CliSearchCaseTest, ::testing::ValuesIn(kSearchCases), testing::CaseNameOf{});

TEST_F(CliSearchTest, SearchesTheWholeFileBeyondWhatAnImageHolds)
{
    // Field searches stop at 5,000,004 bytes; the byte search goes on to the
    // end and has nothing to warn about.
    Bytes big(5'000'100, 0x00);
    const std::size_t at = big.size() - 3;
    big[at] = 0x0A;
    big[at + 1] = 0x1B;
    big[at + 2] = 0x2C;
    const auto path = m_dir / "big.bin";
    Save(path, big);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04zX\n", at);
    const std::string cli = QUORVANE_CLI;
    for (const auto &outcome :
         {Run({"search", "--hex", "0A1B2C", path.string()}),
          Run({"-c", "cat '" + path.string() + "' | '" + cli + "' search --hex 0A1B2C -"}, "/bin/sh")}) {
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, expected);
        EXPECT_EQ(outcome.err, "");
    }
}

// Standard input is searched as it comes, a chunk at a time: a match that
// spans the border of two chunks is found once, and an input of any length
// is searched in bounded memory (all of it was kept before: an endless one
// grew until std::bad_alloc aborted the run).
TEST_F(CliSearchTest, StandardInputIsSearchedInChunksFindingEveryMatchOnce)
{
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    Bytes bytes(3 * kChunk + 7, 0x00);
    // Chunks start at multiples of kChunk: the match at kChunk - 1 ends in
    // the first one, the one at 2 * kChunk crosses into the third.
    const std::size_t starts[] = {0, kChunk - 1, 2 * kChunk - 5, 2 * kChunk, 3 * kChunk + 4};
    for (const std::size_t at : starts)
        std::copy_n(Bytes{0x0A, 0x1B, 0x2C}.begin(), 3, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    const auto path = m_dir / "borders.bin";
    Save(path, bytes);
    const std::string cli = QUORVANE_CLI;
    const auto fromFile = Run({"search", "--hex", "0A1B2C", path.string()});
    const auto fromPipe = Run({"-c", "cat '" + path.string() + "' | '" + cli + "' search --hex 0A1B2C -"}, "/bin/sh");
    EXPECT_EQ(fromPipe.status, 0);
    EXPECT_EQ(fromPipe.out, fromFile.out);
    EXPECT_EQ(std::ranges::count(fromPipe.out, '\n'), static_cast<std::ptrdiff_t>(std::size(starts)));

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves terabytes of address space for its shadow, so no
    // bound on address space can hold it; its own bound on resident memory
    // does, with the quarantine of freed blocks kept small.
    const std::string bounded =
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:hard_rss_limit_mb=128:quarantine_size_mb=8\" exec '" + cli + "'";
#else
    const std::string bounded = "ulimit -v 131072; exec '" + cli + "'";
#endif
    // 1 GiB through a process allowed 128 MiB.
    const auto endless =
        Run({"-c", "head -c 1073741824 /dev/zero | (" + bounded + " search --hex 01 -)"}, "/bin/sh");
    EXPECT_EQ(endless.status, 1) << endless.err;
    EXPECT_EQ(endless.out, "");
    EXPECT_EQ(endless.err, "");
}

TEST_F(CliSearchTest, ReadsStandardInputAndReportsAFullOutput)
{
    const std::string cli = QUORVANE_CLI;
    const std::string a = Expand("{a}");
    auto outcome = Run({"-c", "cat '" + a + "' | '" + cli + "' search --text AAA - '" + a + "'"}, "/bin/sh");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "standard input: 0007\nstandard input: 0008\n" + a + ": 0007\n" + a + ": 0008\n");

    outcome = Run({"-c", "exec '" + cli + "' search --json --text AAA - < '" + a + "'"}, "/bin/sh");
    EXPECT_EQ(outcome.out, "{\"image\":\"standard input\",\"matches\":[7,8]}\n");

    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    outcome = Run({"-c", "exec '" + cli + "' search --text AAA '" + a + "' > /dev/full"}, "/bin/sh");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "quorvane-cli: standard output: No space left on device\n");
}

} // namespace
} // namespace quorvane
