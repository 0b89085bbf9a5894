// The manual page of quorvane-cli against the program: its synopsis holds
// the very forms the help prints, and it names every option.

#include "cli/cli_fixture.h"

#include "cli/cli_help.h"

#include <regex>
#include <set>
#include <sstream>

namespace quorvane {
namespace {

// The page's text without font changes, "\-" as "-".
std::string PlainRoff(std::string text)
{
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The synopsis: one form a line, between the ".br" requests.
std::set<std::string> SynopsisForms(const std::string &page)
{
    const auto start = page.find(".SH SYNOPSIS\n");
    const auto end = page.find(".SH DESCRIPTION");
    std::istringstream lines(page.substr(start, end - start));
    std::set<std::string> forms;
    std::string form;
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        if (line == ".br") {
            forms.insert(form);
            form.clear();
            continue;
        }
        if (line.starts_with(".B "))
            line.erase(0, 3);
        form += form.empty() ? line : " " + line;
    }
    forms.insert(form);
    return forms;
}

// The forms the help's usage lines give, without "Usage:" and the indent.
std::set<std::string> HelpForms(const std::string &help)
{
    std::set<std::string> forms;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line) && !line.empty();)
        forms.insert(line.substr(line.find("quorvane-cli")));
    return forms;
}

TEST(CliManualTest, SynopsisIsTheHelpsUsage)
{
    const std::string page = PlainRoff(Slurp(std::string(QUORVANE_TEST_DATA) + "/../../data/man/quorvane-cli.1"));
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(SynopsisForms(page), HelpForms(cli::HelpText(cli::Command::Help)));

    std::set<std::string> options;
    // An option stands after a blank or a bracket, not inside a word, and
    // is no file name such as -old.bin.
    const std::regex option(R"((^|[\s\[(,])(--?[a-z][a-z-]*)(?![.\w]))");
    for (const cli::Command command :
         {cli::Command::Help, cli::Command::Find, cli::Command::Extract, cli::Command::Search}) {
        const std::string text = cli::HelpText(command);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
            options.insert((*it)[2].str());
    }
    ASSERT_TRUE(options.contains("--ignore-case"));
    ASSERT_TRUE(options.contains("-d"));
    const auto optionsPart = page.substr(page.find(".SH OPTIONS"));
    for (const std::string &name : options)
        EXPECT_TRUE(std::regex_search(optionsPart, std::regex("(^|[^a-z-])" + name + "([^a-z-]|$)"))) << name;
}

} // namespace
} // namespace quorvane
