// The bash and zsh completions of quorvane and quorvane-cli: what bash
// offers for a line typed so far, and that no command, option or
// translation name of the program is missing from either file.

#include "cli/cli_fixture.h"

#include "cli/cli_arguments.h"
#include "cli/cli_help.h"

#include <regex>
#include <set>
#include <sstream>

namespace quorvane {
namespace {

// Ends with a slash because file names are appended to it as plain text.
const std::string kCompletions = std::string(QUORVANE_TEST_DATA) + "/../../data/completions/";

// Runs the bash completion function in a real bash, without a terminal: it fills the variables
// that bash sets on a Tab press, calls the function and reads COMPREPLY.
class CliCompletionTest : public CliTest {
protected:
    // What bash offers for `words`, the last one being typed, sorted; run in
    // a folder holding phone.bin, -old.bin and the folder dumps.
    std::vector<std::string> Offered(const std::vector<std::string> &words)
    {
        // Called once for each row of the table; a folder that already exists is no error, and
        // -old.bin is just written again.
        fs::create_directory(m_dir / "dumps");
        Save(m_dir / "-old.bin", {});
        // After "bash" as $0 come the folder as $1 and the completion file as $2; shift 2 leaves
        // the typed words. COMP_CWORD is the index of the last one: for "quorvane-cli find ph" it
        // is 2. The steps are joined by &&, so a failed cd or source gives a nonzero status below.
        std::vector<std::string> args{"-c",
                                      "cd \"$1\" && source \"$2\" && shift 2 && COMP_WORDS=(\"$@\") && "
                                      "COMP_CWORD=$(($# - 1)) && "
                                      "if [[ $1 == quorvane ]]; then _quorvane; else _quorvane_cli; fi && "
                                      "printf '%s\\n' \"${COMPREPLY[@]}\"",
                                      "bash", m_dir.string(), kCompletions + "quorvane.bash"};
        args.insert(args.end(), words.begin(), words.end());
        const auto outcome = Run(args, "/bin/bash");
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::string> offered;
        std::istringstream lines(outcome.out);
        for (std::string line; std::getline(lines, line);) {
            // With an empty COMPREPLY, printf still prints one blank line, which would otherwise
            // count as an offer.
            if (!line.empty())
                offered.push_back(line);
        }
        // Sorted by bytes, so the expected lists must be too: "--output" comes before "-d", since
        // "-" is less than any letter.
        std::ranges::sort(offered);
        return offered;
    }
};

using Words = std::vector<std::string>;

TEST_F(CliCompletionTest, BashOffersWhatFitsWhereTheCursorIs)
{
    // Bash splits words at "=" by default, so "--translation=e" arrives as three words and the
    // offer is the bare "ebcdic". When it arrives as one word, the offers must repeat
    // "--translation=", as each replaces the whole word.
    const struct {
        const char *name;
        Words words;
        Words offered;
    } cases[] = {
        {"a command", {"quorvane-cli", ""}, {"diff", "extract", "find", "inspect", "list", "search"}},
        {"a command begun", {"quorvane-cli", "--json", "se"}, {"search"}},
        {"options before the command", {"quorvane-cli", "--"}, {"--help", "--version"}},
        {"find's options", {"quorvane-cli", "find", "phone.bin", "--"}, {"--help", "--infos", "--json", "--number"}},
        {"extract's options", {"quorvane-cli", "extract", "-"}, {"--directory", "--help", "--output", "-d", "-o"}},
        {"search's options", {"quorvane-cli", "search", "--i"}, {"--ignore-case"}},
        {"translations",
         {"quorvane-cli", "search", "--text", "x", "--translation", ""},
         {"ansi", "ascii", "ebcdic", "mac", "oem"}},
        {"a translation after = split off", {"quorvane-cli", "search", "--translation", "=", "e"}, {"ebcdic"}},
        {"a translation after =, one word",
         {"quorvane-cli", "search", "--translation=a"},
         {"--translation=ansi", "--translation=ascii"}},
        {"images", {"quorvane-cli", "list", "p"}, {"phone.bin"}},
        {"an image after a valued option", {"quorvane-cli", "find", "-n", "251", "ph"}, {"phone.bin"}},
        {"folders for -d", {"quorvane-cli", "extract", "-d", ""}, {"dumps"}},
        {"files for --output", {"quorvane-cli", "extract", "phone.bin", "--output", "-"}, {"-old.bin"}},
        {"names after --", {"quorvane-cli", "list", "--", "-"}, {"-old.bin"}},
        {"nothing for a number", {"quorvane-cli", "find", "-n", ""}, {}},
        {"the window's options", {"quorvane", "-"}, {"--help", "--version", "-h", "-v"}},
        {"the window's file", {"quorvane", "ph"}, {"phone.bin"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Offered(c.words), c.offered);
    }
}

// Every command and long option the help names and every translation the
// parser takes is in both files, so a new one cannot be forgotten there.
TEST(CliCompletionFilesTest, NameEveryCommandOptionAndTranslation)
{
    std::set<std::string> names;
    const std::string help = cli::HelpText(cli::Command::Help);
    // Long options only; short ones such as -n are not collected.
    const std::regex option(R"(--[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        names.insert(it->str());
    // The commands are listed by hand, unlike the options and translations. The assertion catches
    // a name that the program no longer knows, for which CommandNamed gives Help.
    for (const char *command : {"find", "extract", "list", "diff", "search", "inspect"}) {
        ASSERT_NE(cli::CommandNamed(command), cli::Command::Help);
        names.insert(command);
    }
    // "?" is no translation, so the error lists the valid ones, as in "(ansi, oem, ascii, mac or
    // ebcdic)".
    const std::string refusal =
        cli::ParseArguments({"search", "--text", "x", "--translation", "?", "a.bin"}).error; // lists the names
    const std::regex word(R"(\b([a-z]+)\b)");
    // Starts at the bracket to leave out the words before it, such as "unknown translation", which
    // would be taken for names.
    const std::string list = refusal.substr(refusal.find('('));
    for (auto it = std::sregex_iterator(list.begin(), list.end(), word); it != std::sregex_iterator(); ++it) {
        if (it->str() != "or")
            names.insert(it->str());
    }
    // Without these two, a help or error text in a new form could leave the set short and the loop
    // below would pass having checked little.
    ASSERT_TRUE(names.contains("ebcdic"));
    ASSERT_TRUE(names.contains("--translation"));

    for (const char *file : {"quorvane.bash", "_quorvane"}) {
        SCOPED_TRACE(file);
        const std::string text = Slurp(kCompletions + file);
        ASSERT_FALSE(text.empty());
        for (const std::string &name : names) {
            // The name must stand alone, with no lower-case letter or "-" on either side: "--json"
            // inside "--json-lines" does not count, nor does "list" inside "listing".
            const std::regex whole("(^|[^a-z-])" + name + "([^a-z-]|$)");
            EXPECT_TRUE(std::regex_search(text, whole)) << name;
        }
    }
}

TEST(CliCompletionFilesTest, BothParseInTheirShells)
{
    std::vector<std::pair<std::string, std::string>> checks{{"/bin/bash", "quorvane.bash"}};
    // bash is required, while zsh is checked only where it is installed.
    if (fs::exists("/usr/bin/zsh"))
        checks.emplace_back("/usr/bin/zsh", "_quorvane");
    for (const auto &[shell, file] : checks) {
        // With -n a shell reads the file and reports syntax errors without running it, so this
        // says nothing about what is offered.
        const std::string command = "exec '" + shell + "' -n '" + kCompletions + file + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
    }
}

} // namespace
} // namespace quorvane
