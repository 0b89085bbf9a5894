/*
 * Calls ParseArguments on tables of argument lists and compares the result, which holds either the
 * parsed arguments or an error text. Accepted rows check the command, the images and the option
 * values; refused rows check the exact wording, so a changed message has to be changed here too.
 * The lists begin after the program's name, and no process is started. A row's name, arguments or
 * expected error goes into the failure message, as the loops would not tell otherwise which row
 * failed.
 */
#include "cli/cli_arguments.h"
#include "cli/cli_help.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::cli {
namespace {

using Args = std::vector<std::string>;

// Rows that must parse, whatever the place of the options: "--json" stands before the command in
// one and after the images in another. The expected result leaves "" for an option that is absent.
TEST(CliArgumentsTest, OptionValuesInEveryWritingAndPlace)
{
    const struct {
        const char *name;
        Args args;
        Command command;
        // Without -n, find takes its last operand as the number: "find a.bin 251" gives the image
        // a.bin and the number 251. With -n, the operands are all images, so "find -n $FB a.bin
        // b.bin" has two.
        Args images;
        // Kept as the text that was typed. "$FB", "-1" and even "--x" come back unchanged, so
        // parsing does not turn the number into a value or refuse a malformed one.
        std::string number;
        std::string output;
        std::string directory;
        bool json;
    } cases[] = {
        {"old find", {"find", "a.bin", "251"}, Command::Find, {"a.bin"}, "251", "", "", false},
        {"old find, negative number", {"find", "a.bin", "-1"}, Command::Find, {"a.bin"}, "-1", "", "", false},
        {"find -n many", {"find", "-n", "$FB", "a.bin", "b.bin"}, Command::Find, {"a.bin", "b.bin"}, "$FB", "", "", false},
        {"find -nNUMBER", {"find", "-n-1", "a.bin"}, Command::Find, {"a.bin"}, "-1", "", "", false},
        {"find --number=", {"--json", "find", "a.bin", "--number=0"}, Command::Find, {"a.bin"}, "0", "", "", true},
        {"find -n a negative number", {"find", "-n", "-1", "a.bin"}, Command::Find, {"a.bin"}, "-1", "", "", false},
        {"extract -oFILE", {"extract", "a.bin", "-oout.txt"}, Command::Extract, {"a.bin"}, "", "out.txt", "", false},
        {"extract --output=", {"extract", "--output=o.txt", "a.bin"}, Command::Extract, {"a.bin"}, "", "o.txt", "", false},
        {"extract -d many", {"extract", "-d", "out", "a.bin", "b.bin"}, Command::Extract, {"a.bin", "b.bin"}, "", "", "out", false},
        {"extract -dDIR", {"extract", "a.bin", "-dout"}, Command::Extract, {"a.bin"}, "", "", "out", false},
        {"extract from standard input", {"extract", "-"}, Command::Extract, {"-"}, "", "", "", false},
        {"list many", {"list", "a.bin", "-", "c.bin", "--json"}, Command::List, {"a.bin", "-", "c.bin"}, "", "", "", true},
        {"diff", {"diff", "a.bin", "b.bin"}, Command::Diff, {"a.bin", "b.bin"}, "", "", "", false},
        {"an image named like an option after --", {"list", "--", "--json"}, Command::List, {"--json"}, "", "", "", false},
        // Names that look like options: an option before "--", an operand
        // after it. Option values are taken as they are, whatever they
        // begin with.
        {"an image named -d after --", {"list", "--", "-d"}, Command::List, {"-d"}, "", "", "", false},
        {"images named -o and -n after --", {"list", "a.bin", "--", "-o", "-n"}, Command::List, {"a.bin", "-o", "-n"}, "", "", "", false},
        {"an image named -dump.bin after --", {"extract", "--", "-dump.bin"}, Command::Extract, {"-dump.bin"}, "", "", "", false},
        {"an image named --x after --", {"list", "--", "--x"}, Command::List, {"--x"}, "", "", "", false},
        {"an image named -- after --", {"list", "--", "--"}, Command::List, {"--"}, "", "", "", false},
        {"options before --, names after", {"extract", "-d", "out", "--", "-a.bin", "-"}, Command::Extract, {"-a.bin", "-"}, "", "", "out", false},
        {"an output file named -d", {"extract", "a.bin", "-o", "-d"}, Command::Extract, {"a.bin"}, "", "-d", "", false},
        {"-o - for standard output", {"extract", "a.bin", "-o", "-"}, Command::Extract, {"a.bin"}, "", "-", "", false},
        {"an output file named -n, joined", {"extract", "a.bin", "-o-n"}, Command::Extract, {"a.bin"}, "", "-n", "", false},
        {"a folder named --x", {"extract", "a.bin", "--directory", "--x"}, Command::Extract, {"a.bin"}, "", "", "--x", false},
        {"a folder named -o", {"extract", "a.bin", "--directory=-o"}, Command::Extract, {"a.bin"}, "", "", "-o", false},
        {"an image named -1 for find -n", {"find", "-n", "5", "--", "-1"}, Command::Find, {"-1"}, "5", "", "", false},
        {"find's NUMBER -$FB as typed", {"find", "a.bin", "-$FB", "--json"}, Command::Find, {"a.bin"}, "-$FB", "", "", true},
        {"find's NUMBER after --", {"find", "--", "-a.bin", "--x"}, Command::Find, {"-a.bin"}, "--x", "", "", false},
    };
    for (const auto &c : cases) {
        // Adds the row's name to any failure below, up to the end of this turn of the loop.
        SCOPED_TRACE(c.name);
        const auto parsed = ParseArguments(c.args);
        // Ends the whole test at the first refused row, since the lines below read through the
        // optional. The rows after it are then not run.
        ASSERT_TRUE(parsed.arguments) << parsed.error;
        EXPECT_EQ(parsed.arguments->command, c.command);
        EXPECT_EQ(parsed.arguments->images, c.images);
        EXPECT_EQ(parsed.arguments->number, c.number);
        // An absent file name and an empty one would look alike here. That loses nothing, because
        // an empty name after -o or -d is an error, as UsageErrorsSayWhatIsWrong checks.
        EXPECT_EQ(parsed.arguments->output.value_or(""), c.output);
        EXPECT_EQ(parsed.arguments->directory.value_or(""), c.directory);
        EXPECT_EQ(parsed.arguments->json, c.json);
    }
}

// The pattern options of search. The bytes of --hex come back as typed, spaces and question marks
// included, and --text takes the next argument as its value even when that is "-n".
TEST(CliArgumentsTest, SearchTakesHexOrTextWithItsOptions)
{
    const struct {
        const char *name;
        Args args;
        std::string hex;
        std::string text;
        std::string translation;
        // True in just one row, where --ignore-case comes before the command itself: an option may
        // precede the command it belongs to.
        bool ignoreCase;
        Args images;
    } cases[] = {
        {"hex", {"search", "--hex", "0A ?? 2C", "a.bin", "b.bin"}, "0A ?? 2C", "", "", false, {"a.bin", "b.bin"}},
        {"hex=", {"search", "a.bin", "--hex=0A"}, "0A", "", "", false, {"a.bin"}},
        {"text that looks like an option", {"search", "--text", "-n", "a.bin"}, "", "-n", "", false, {"a.bin"}},
        {"text with its options anywhere",
         {"--ignore-case", "search", "-", "--translation", "ebcdic", "--text=x"},
         "",
         "x",
         "ebcdic",
         true,
         {"-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseArguments(c.args);
        ASSERT_TRUE(parsed.arguments) << parsed.error;
        EXPECT_EQ(parsed.arguments->command, Command::Search);
        // Each row gives either --hex or --text, so the other one is expected to be absent and
        // reads as "". Both together are a usage error.
        EXPECT_EQ(parsed.arguments->hex.value_or(""), c.hex);
        EXPECT_EQ(parsed.arguments->text.value_or(""), c.text);
        EXPECT_EQ(parsed.arguments->translation.value_or(""), c.translation);
        EXPECT_EQ(parsed.arguments->ignoreCase, c.ignoreCase);
        EXPECT_EQ(parsed.arguments->images, c.images);
    }
}

// Help is chosen before the command and the operands are checked: "nonsense" is no command and
// "extra" is an error beside --version alone, yet neither matters once --help is there. An unknown
// option still does: "-hx" is refused in UnknownOptionsAreRefused.
TEST(CliArgumentsTest, HelpWinsOverEverythingElse)
{
    EXPECT_EQ(ParseArguments({"--version"}).arguments->command, Command::Version);
    EXPECT_EQ(ParseArguments({"--version", "--help"}).arguments->command, Command::Help);
    EXPECT_EQ(ParseArguments({"--version", "extra", "--help"}).arguments->command, Command::Help);
    EXPECT_EQ(ParseArguments({"nonsense", "-h"}).arguments->command, Command::Help);
}

// The command is Help in every row, and topic tells whose help to show. A help request needs no
// operands, so "find --help" parses although find without an image is an error.
TEST(CliArgumentsTest, HelpOfTheCommandNamedBeforeOrAfterIt)
{
    const struct {
        Args args;
        // Help as the topic means the general help, given when no command is named or the word is
        // not one. In the search row "0A" is the value of --hex and is not looked at as a command.
        Command topic;
    } cases[] = {
        {{"--help"}, Command::Help},
        {{"find", "--help"}, Command::Find},
        {{"-h", "extract"}, Command::Extract},
        {{"list", "a.bin", "-h"}, Command::List},
        {{"diff", "--help", "a.bin"}, Command::Diff},
        {{"search", "--hex", "0A", "--help"}, Command::Search},
        {{"nonsense", "--help"}, Command::Help},
    };
    for (const auto &c : cases) {
        const auto parsed = ParseArguments(c.args);
        ASSERT_TRUE(parsed.arguments) << parsed.error;
        EXPECT_EQ(parsed.arguments->command, Command::Help);
        EXPECT_EQ(parsed.arguments->topic, c.topic) << ::testing::PrintToString(c.args);
    }
}

// Before "--", whatever begins with "-" and is no option of ours is refused,
// and a long option counts only by its whole name.
TEST(CliArgumentsTest, UnknownOptionsAreRefused)
{
    // After a single "-" the letters are read one by one, so "-json" fails at j and "-hx" at x.
    // The message adds "in" and the argument when more than the option stands in it: "-x.bin"
    // gives "unknown option -x in -x.bin", and "-x" just "unknown option -x".
    const struct {
        Args args;
        // A character of several bytes is named whole: the two bytes C3 A9 after the "-" appear
        // together, with no "in" part. Cutting after the first would put broken UTF-8 into the
        // message.
        const char *error;
    } cases[] = {
        {{"list", "-x"}, "unknown option -x"},
        {{"list", "-x.bin"}, "unknown option -x in -x.bin"},
        {{"list", "a.bin", "-json"}, "unknown option -j in -json"},
        {{"extract", "-hx", "a.bin"}, "unknown option -x in -hx"},
        {{"list", "--x"}, "unknown option --x"},
        {{"list", "a.bin", "--js"}, "unknown option --js"},
        {{"list", "a.bin", "--j"}, "unknown option --j"},
        {{"search", "--he", "0A", "a.bin"}, "unknown option --he"},
        {{"search", "--text=x", "--trans=oem", "a.bin"}, "unknown option --trans"},
        {{"extract", "a.bin", "--out=x.txt"}, "unknown option --out"},
        {{"list", "a.bin", "---json"}, "unknown option ---json"},
        {{"list", "a.bin", "--json=yes"}, "option --json takes no value"},
        {{"list", "a.bin", "-\xC3\xA9"}, "unknown option -\xC3\xA9"},
        {{"list", "-1"}, "unknown option -1"},
        {{"list", "a.bin", "-1.bin"}, "unknown option -1 in -1.bin"},
        {{"find", "-1", "a.bin"}, "unknown option -1"},
        {{"find", "-n", "5", "-1"}, "unknown option -1"},
        {{"find", "a.bin", "-1", "-n", "5"}, "unknown option -1"},
        {{"diff", "a.bin", "-$1"}, "unknown option -$ in -$1"},
        {{"-1", "find", "a.bin", "5"}, "unknown option -1"},
        {{"list", "a.bin", "-d"}, "option -d needs a folder name"},
        {{"list", "a.bin", "--output"}, "option --output needs a file name"},
    };
    // A negative number passes without -n only as find's NUMBER after the image. "find a.bin -1"
    // is accepted above, while "-1" before the image, before the command, beside -n or with
    // another command is an unknown option.
    for (const auto &c : cases) {
        const auto parsed = ParseArguments(c.args);
        // Prints the expected error to point at the row, since this loop sets no trace.
        EXPECT_FALSE(parsed.arguments) << c.error;
        // The last two rows show the order of the checks. list takes neither -d nor --output, but
        // the missing value is reported first; with a value present, "list a.bin -d out" fails
        // because -d belongs to extract.
        EXPECT_EQ(parsed.error, c.error) << ::testing::PrintToString(c.args);
    }
}

// getopt_long would stop at the first operand under POSIXLY_CORRECT; options
// after the images must count all the same.
TEST(CliArgumentsTest, OptionsAfterTheImagesWhateverTheEnvironment)
{
    quorvane::testing::ScopedEnv env;
    // Must be set before the call, as the parser can only meet it in the environment of this
    // process.
    env.Set("POSIXLY_CORRECT", "1");
    const auto parsed = ParseArguments({"list", "a.bin", "--json"});
    ASSERT_TRUE(parsed.arguments) << parsed.error;
    EXPECT_TRUE(parsed.arguments->json);
    // Makes sure --json was taken out of the operands, not merely recognised and left among the
    // images.
    EXPECT_EQ(parsed.arguments->images, Args{"a.bin"});
}

// Arguments that are well formed one by one but do not fit together or lack something. Each row
// has one expected message, so where two rules could apply it also fixes which is checked first.
TEST(CliArgumentsTest, UsageErrorsSayWhatIsWrong)
{
    const struct {
        Args args;
        // The message names the option as it was written. "-d x --directory y" is reported for
        // --directory, the second writing, which also shows that the short and long forms count as
        // one option; "-ob.txt" after --output is reported as "option -o in -ob.txt".
        const char *error;
    } cases[] = {
        {{"find", "a.bin", "1", "2"}, "unexpected argument 2"},
        {{"diff", "a.bin", "b.bin", "c.bin"}, "unexpected argument c.bin"},
        {{"diff", "a.bin"}, "diff needs IMAGE_A and IMAGE_B"},
        {{"find", "-n", "1"}, "find needs IMAGE"},
        {{"find", "a.bin", "-n"}, "option -n needs a number"},
        {{"list"}, "list needs IMAGE"},
        {{"extract", "a.bin", "b.bin"}, "extract of several images needs -d DIR"},
        {{"extract", "a.bin", "b.bin", "-o", "x.txt"}, "extract of several images needs -d DIR"},
        {{"extract", "a.bin", "-o", "x.txt", "-d", "out"}, "options -o and -d exclude each other"},
        {{"extract", "a.bin", "--json"}, "option --json belongs to find, list, diff, search and inspect"},
        {{"search", "a.bin"}, "search needs --hex BYTES or --text TEXT"},
        {{"search", "--hex", "0A", "--text", "x", "a.bin"}, "options --hex and --text exclude each other"},
        {{"search", "--hex", "0A"}, "search needs IMAGE"},
        {{"search", "a.bin", "--hex"}, "option --hex needs hex bytes"},
        {{"search", "a.bin", "--text"}, "option --text needs a text"},
        {{"search", "--text", "x", "a.bin", "--translation"}, "option --translation needs a translation"},
        {{"search", "--text", "x", "--translation", "utf8", "a.bin"},
         "unknown translation utf8 (ansi, oem, ascii, mac or ebcdic)"},
        {{"search", "--hex", "0A", "--ignore-case", "a.bin"}, "option --ignore-case belongs to search --text"},
        {{"search", "--hex", "0A", "--translation", "oem", "a.bin"}, "option --translation belongs to search --text"},
        {{"list", "a.bin", "--hex", "0A"}, "option --hex belongs to search"},
        {{"find", "a.bin", "1", "--ignore-case"}, "option --ignore-case belongs to search"},
        {{"list", "a.bin", "-d", "out"}, "option -d belongs to extract"},
        {{"list", "a.bin", "-n", "1"}, "option -n belongs to find"},
        {{"diff", "a.bin", "b.bin", "--infos", "i.ini"}, "option --infos belongs to find"},
        {{"diff", "-", "-"}, "standard input (-) can be read only once"},
        {{"list", "a.bin", "--number"}, "option --number needs a number"},
        {{"list", "a.bin", "--jsn"}, "unknown option --jsn"},
        // A file or folder named by nothing: an unset variable in a script
        // ("-d $OUT") made exports land in /.
        {{"extract", "a.bin", "-d", ""}, "option -d needs a folder name, not an empty one"},
        {{"extract", "a.bin", "b.bin", "--directory="}, "option --directory needs a folder name, not an empty one"},
        {{"extract", "a.bin", "-o", ""}, "option -o needs a file name, not an empty one"},
        {{"extract", "a.bin", "--output="}, "option --output needs a file name, not an empty one"},
        {{"find", "a.bin", "1", "--infos", ""}, "option --infos needs a file name, not an empty one"},
        // One value an option: the last would win silently.
        {{"extract", "a.bin", "-o", "a.txt", "-o", "b.txt"}, "option -o given more than once"},
        {{"extract", "a.bin", "--output=a.txt", "-ob.txt"}, "option -o in -ob.txt given more than once"},
        {{"extract", "a.bin", "b.bin", "-d", "x", "--directory", "y"}, "option --directory given more than once"},
        {{"find", "-n", "1", "-n", "2", "a.bin"}, "option -n given more than once"},
        {{"find", "a.bin", "1", "--infos", "a.ini", "--infos=b.ini"}, "option --infos given more than once"},
        {{"search", "--hex", "0A", "--hex", "0B", "a.bin"}, "option --hex given more than once"},
        {{"search", "--text", "a", "--translation", "oem", "--translation", "mac", "a.bin"},
         "option --translation given more than once"},
        // --version has nothing to work on.
        {{"--version", "extra"}, "unexpected argument extra (--version takes none)"},
        {{"find", "a.bin", "--version"}, "unexpected argument find (--version takes none)"},
    };
    // An -o does not help several images: "extract a.bin b.bin -o x.txt" still asks for -d DIR,
    // while a single image with both -o and -d fails because they exclude each other.
    for (const auto &c : cases) {
        const auto parsed = ParseArguments(c.args);
        EXPECT_FALSE(parsed.arguments) << c.error;
        // With --version the first operand is the one complained about, even a command: "find
        // a.bin --version" names find, not a.bin.
        EXPECT_EQ(parsed.error, c.error);
    }
}

// Compares with a literal, newline included, so a new version number has to be entered here and in
// VersionIsTheOneTheWindowShows of cli_batch_test.cpp.
TEST(CliArgumentsTest, VersionIsTheWindowsVersion)
{
    EXPECT_STREQ(VersionText(), "quorvane-cli 0.03\n");
}

} // namespace
} // namespace quorvane::cli
