/*
 * Builds the help and version texts of quorvane-cli from one constant table and a block of shared
 * notes. A command's own help takes its row and prints usage, description and options; the whole
 * help walks the table twice, first for the usage lines and then for the descriptions, and leaves
 * the options out. Both forms end with the shared notes. Nothing here prints or keeps state:
 * callers get the text back, and the order of the rows is the order on screen.
 */
#include "cli/cli_help.h"

#include <algorithm>
#include <array>

#ifndef QUORVANE_VERSION
// Used only when the build defines no version. A definition from the build must be a quoted string
// too, because VersionText joins it to its neighbours as a literal.
#define QUORVANE_VERSION "0.03"
#endif

namespace quorvane::cli {

namespace {

// One row of the table. The texts are stored without their indent, since each form of the help
// puts different leads before the same lines.
struct CommandHelp {
    Command command;
    std::string_view name;
    std::string_view usage;       // one line a form, without "quorvane-cli "
    std::string_view description; // indented lines
    std::string_view options;     // indented lines; empty without options
};

// Help and Version have no row, which is how HelpText tells that the whole help is wanted. The
// size must match the number of rows: a spare one would be zero-filled, giving Command::Help with
// an empty name, and a lookup of Help would then find that blank row instead of falling through to
// the whole help.
constexpr std::array<CommandHelp, 6> kCommands{{
    {Command::Find, "find",
     "find IMAGE NUMBER [--infos FILE] [--json]\n"
     "find -n NUMBER IMAGE... [--infos FILE] [--json]\n",
     "Prints the Find Field report for field NUMBER of each BIN file IMAGE,\n"
     "one line per memo line. NUMBER is written as in the window: 251,\n"
     "0251, $FB, xFB, 0xFB or -1. The description comes from section\n"
     "\"Field Infos\" of FILE, by default of infos.ini beside this program,\n"
     "else in ~/.config/quorvane/, else in the installed data folder.\n"
     "Status: 0 found, 1 not found, 2 NUMBER does not convert.\n",
     "-n, --number NUMBER  the field to find in every IMAGE\n"
     "--infos FILE         descriptions from FILE, which must be readable\n"
     "--json               one JSON object per image\n"},
    {Command::Extract, "extract",
     "extract IMAGE [-o FILE]\n"
     "extract IMAGE... -d DIR\n",
     "Writes the field export for Varsolen to FILE (replaced as a whole,\n"
     "never left half-written) or to standard output (no -o, or -o -); a\n"
     "record cut by the image's end has its declared length and the bytes\n"
     "inside the image. With -d, one file per image in DIR, named after the\n"
     "image with .TXT.\n",
     "-o, --output FILE     the export's file; - is standard output\n"
     "-d, --directory DIR   the folder for one export per image\n"},
    {Command::List, "list", "list IMAGE... [--json]\n",
     "Prints every field of each image in address order: id, address, length.\n",
     "--json   one JSON object per image\n"},
    {Command::Diff, "diff", "diff IMAGE_A IMAGE_B [--json]\n",
     "Prints the fields whose presence, address, length or data differ.\n"
     "Status: 0 none differs, 1 some differ.\n",
     "--json   one JSON object per differing field\n"},
    {Command::Search, "search",
     "search --hex BYTES IMAGE... [--json]\n"
     "search --text TEXT [--ignore-case] [--translation NAME] IMAGE... [--json]\n",
     "Prints the offset of every match in each whole IMAGE, in hex as list\n"
     "prints addresses; overlapping matches count. BYTES are hex pairs such\n"
     "as \"0A ?? 2C\", where ?? is any byte. TEXT (UTF-8, characters of\n"
     "Windows-1252) stands for the bytes typing it in the character pane\n"
     "stores under translation NAME: ansi (default), oem, ascii, mac or\n"
     "ebcdic; --ignore-case also accepts each letter's other case.\n"
     "Status: 0 found, 1 not found, 2 BYTES or TEXT cannot be searched for.\n",
     "--hex BYTES          the bytes to find\n"
     "--text TEXT          the text to find\n"
     "--ignore-case        either case of each letter of TEXT\n"
     "--translation NAME   ansi, oem, ascii, mac or ebcdic\n"
     "--json               one JSON object per image\n"},
    {Command::Inspect, "inspect", "inspect IMAGE OFFSET [--json]\n",
     "Prints the window's data inspector for the byte at OFFSET (decimal, or\n"
     "hexadecimal with $, 0x or x), anywhere in the file: integers and floats\n"
     "in little- and big-endian order, the ANSI character, UTF-8, semi-octet\n"
     "digits, the IMEI as field 0 would hold it, GSM 7-bit and UCS-2 text. A\n"
     "value that needs bytes past the end of the image shows an em dash.\n"
     "Status: 0 shown, 2 OFFSET is no offset or lies past the end.\n",
     "--json   one JSON object, every value as the text shown\n"},
}};

// Width of the name column in the whole help. Descriptions continue under it, so it must be longer
// than the longest command name.
constexpr std::string_view kIndent = "         ";

// Closes both forms of the help. It explains --json itself because the whole help does not print
// the rows' options.
constexpr std::string_view kShared = "IMAGE - reads the image from standard input, up to the 5,000,004 bytes an\n"
                                     "image holds (search reads all of it, inspect as far as OFFSET). With several\n"
                                     "images, each output line of find, list and search starts with the image's\n"
                                     "name.\n"
                                     "--json   For find, list, diff, search and inspect: one JSON object per line,\n"
                                     "         per image for find, list, search and inspect, per differing field\n"
                                     "         for diff. A name that is not UTF-8 also comes as image_bytes,\n"
                                     "         its bytes in Base64.\n"
                                     "\n"
                                     "Options may stand before or after the command and its images; an option's\n"
                                     "value may follow it (-o FILE, --output FILE) or be joined to it (-oFILE,\n"
                                     "--output=FILE), and long options are written in full. An argument that\n"
                                     "begins with - is an option: a file whose name does, goes after --\n"
                                     "(quorvane-cli list -- -old.bin). Only find's NUMBER may be negative as it is\n"
                                     "(-1, -$FB).\n"
                                     "\n"
                                     "For several images the status is the worst one: 0 all good, 1 some field or\n"
                                     "bytes not found, 2 some error. Each error prints one line on standard error\n"
                                     "naming the image or file, and gives status 2; so does an unknown option. An\n"
                                     "image that changes while it is read is read once more, then refused as\n"
                                     "\"changed while it was read\". When standard output cannot be written, that\n"
                                     "is said once and the run ends with status 2.\n";

// Each line of `text`, led by `lead` (the first) or `indent` (the rest).
std::string Indented(std::string_view text, std::string_view lead, std::string_view indent)
{
    std::string out;
    for (bool first = true; !text.empty(); first = false) {
        // Without a newline find gives npos and the last index is taken, so an unfinished last
        // line is kept whole. For "list\ndiff" the first turn removes 5 characters and the second
        // 4, leaving nothing. The loop's test for empty text keeps size() - 1 from wrapping.
        const std::size_t end = std::min(text.find('\n'), text.size() - 1);
        out += first ? lead : indent;
        out += text.substr(0, end + 1);
        text.remove_prefix(end + 1);
    }
    return out;
}

// The usage lines of `forms`: "Usage: quorvane-cli FORM" for the very
// first, the others aligned below it.
std::string UsageLines(std::string_view forms, bool first)
{
    // Both leads are 20 characters wide, so the forms line up; change them together.
    constexpr std::string_view kUsage = "Usage: quorvane-cli ";
    constexpr std::string_view kBelow = "       quorvane-cli ";
    return Indented(forms, first ? kUsage : kBelow, kBelow);
}

} // namespace

// The match is exact and case-sensitive. The result for an unknown name is the same as for no
// command, so a caller that must tell an error from a request for help has to look at the name
// itself.
Command CommandNamed(std::string_view name)
{
    const auto help = std::ranges::find(kCommands, name, &CommandHelp::name);
    return help == kCommands.end() ? Command::Help : help->command;
}

std::string HelpText(Command topic)
{
    const auto help = std::ranges::find(kCommands, topic, &CommandHelp::command);
    if (help != kCommands.end()) {
        // The --help form is appended to the row's usage before indenting, so that it is aligned
        // as one more form below the first. The description goes out flush left here, while the
        // options are indented by two.
        return UsageLines(std::string(help->usage) + std::string(help->name) + " --help\n", true) + "\n" +
               std::string(help->description) + "\nOptions:\n" + Indented(help->options, "  ", "  ") + "\n" +
               std::string(kShared);
    }
    std::string text;
    bool first = true;
    for (const CommandHelp &command : kCommands) {
        text += UsageLines(command.usage, first);
        first = false;
    }
    // Passing false keeps "Usage:" off these two forms, as the first row has already printed it.
    text += UsageLines("COMMAND --help\n--help | --version\n", false) + "\n";
    for (const CommandHelp &command : kCommands) {
        // The name is padded to the column's width: "find" gets 5 spaces and "extract" 2. A name
        // longer than kIndent would make substr throw std::out_of_range.
        const std::string name = std::string(command.name) + std::string(kIndent.substr(command.name.size()));
        text += Indented(command.description, name, kIndent);
    }
    text += '\n';
    text += kShared;
    return text;
}

// The text is a single literal joined at compile time, so the pointer stays valid for the whole
// run and the caller frees nothing.
const char *VersionText()
{
    return "quorvane-cli " QUORVANE_VERSION "\n";
}

} // namespace quorvane::cli
