// The README's command-line examples, run as a reader would run them: the
// commands that make phone.bin and broken.bin first, then every "$ " line
// of the section, whose output must be the lines printed under it.

#include "cli/cli_fixture.h"

#include <sstream>

namespace quorvane {
namespace {

const std::string kSource = std::string(QUORVANE_TEST_DATA) + "/../..";

struct Block {
    std::vector<std::string> lines;
};

// The fenced blocks of the README's section `heading`, each line without
// the fence's indent.
std::vector<Block> BlocksOfSection(const std::string &readme, const std::string &heading)
{
    const auto start = readme.find("\n" + heading + "\n");
    const auto end = readme.find("\n## ", start + 1);
    std::istringstream lines(readme.substr(start, end - start));
    std::vector<Block> blocks;
    constexpr std::size_t kOutside = std::string::npos;
    std::size_t indent = kOutside; // of the open block's fence
    for (std::string line; std::getline(lines, line);) {
        const auto fence = line.find("```");
        if (fence != std::string::npos && line.find_first_not_of(' ') == fence) {
            indent = indent == kOutside ? fence : kOutside;
            if (indent != kOutside)
                blocks.emplace_back();
            continue;
        }
        if (indent != kOutside)
            blocks.back().lines.push_back(line.size() > indent ? line.substr(indent) : std::string());
    }
    return blocks;
}

class CliReadmeTest : public CliTest {
protected:
    // Runs `command` with bash in the test's folder, with the built tool first
    // on the PATH and the project's tools/ beside it.
    Outcome Shell(const std::string &command) const
    {
        const std::string build = fs::path(QUORVANE_CLI).parent_path().string();
        return Run({"-c", "cd \"$1\" && PATH=\"$2:$PATH\" && eval \"$3\"", "bash", m_dir.string(), build, command},
                   "/bin/bash");
    }
};

TEST_F(CliReadmeTest, CommandLineExamplesPrintWhatTheReadmeShows)
{
    const auto blocks = BlocksOfSection(Slurp(kSource + "/README.md"), "## Command-line tool");
    fs::create_directory_symlink(fs::path(kSource) / "tools", m_dir / "tools");

    const auto setup = std::ranges::find_if(blocks, [](const Block &b) {
        return std::ranges::any_of(b.lines,
                                   [](const std::string &l) { return l.starts_with("bash tools/make-sample-image"); });
    });
    ASSERT_NE(setup, blocks.end()) << "no block makes the sample images";
    std::string script;
    for (const std::string &line : setup->lines)
        script += line + "\n";
    const auto made = Shell(script);
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_TRUE(fs::exists(m_dir / "broken.bin"));

    int examples = 0;
    for (const Block &block : blocks) {
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
            if (!block.lines[i].starts_with("$ "))
                continue;
            const std::string command = block.lines[i].substr(2);
            std::string expected;
            for (std::size_t k = i + 1; k < block.lines.size() && !block.lines[k].starts_with("$ "); ++k)
                expected += block.lines[k] + "\n";
            SCOPED_TRACE(command);
            const auto outcome = Shell(command);
            EXPECT_EQ(outcome.out, expected);
            EXPECT_EQ(outcome.err, "");
            ++examples;
        }
    }
    EXPECT_GE(examples, 8);
}

} // namespace
} // namespace quorvane
