#include "cli/cli_arguments.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#ifndef QUORVANE_VERSION
#define QUORVANE_VERSION "0.03"
#endif

namespace quorvane::cli {

namespace {

ParseResult Error(std::string text) { return {std::nullopt, std::move(text)}; }

struct ValueOption {
    std::string_view shortName; // empty when there is none
    std::string_view longName;
    std::optional<std::string> Arguments::*target;
    std::string_view value; // what a missing value is called
};

constexpr std::string_view kTranslations[] = {"ansi", "oem", "ascii", "mac", "ebcdic"};

std::optional<std::string> Arguments::*const kNumber = nullptr;

} // namespace

const char *UsageText()
{
    return "Usage: quorvane-cli find IMAGE NUMBER [--infos FILE]\n"
           "       quorvane-cli find -n NUMBER IMAGE... [--infos FILE] [--json]\n"
           "       quorvane-cli extract IMAGE [-o FILE]\n"
           "       quorvane-cli extract IMAGE... -d DIR\n"
           "       quorvane-cli list IMAGE... [--json]\n"
           "       quorvane-cli diff IMAGE_A IMAGE_B [--json]\n"
           "       quorvane-cli search --hex BYTES IMAGE... [--json]\n"
           "       quorvane-cli search --text TEXT [--ignore-case] [--translation NAME] IMAGE... [--json]\n"
           "       quorvane-cli --help | --version\n"
           "\n"
           "find     Prints the Find Field report for field NUMBER of each BIN file IMAGE,\n"
           "         one line per memo line. NUMBER is written as in the window: 251,\n"
           "         0251, $FB, xFB or 0xFB. The description comes from section\n"
           "         \"Field Infos\" of FILE, by default of infos.ini beside this program,\n"
           "         else in ~/.config/quorvane/, else in the installed data folder.\n"
           "         Status: 0 found, 1 not found, 2 NUMBER does not convert.\n"
           "extract  Writes the field export for Varsolen to FILE (replaced as a whole,\n"
           "         never left half-written) or to standard output (no -o, or -o -);\n"
           "         with -d, one file per image in DIR, named after the image with .TXT.\n"
           "list     Prints every field of each image in address order: id, address, length.\n"
           "diff     Prints the fields whose presence, address, length or data differ.\n"
           "         Status: 0 none differs, 1 some differ.\n"
           "search   Prints the offset of every match in each whole IMAGE, in hex as list\n"
           "         prints addresses; overlapping matches count. BYTES are hex pairs such\n"
           "         as \"0A ?? 2C\", where ?? is any byte. TEXT (UTF-8, characters of\n"
           "         Windows-1252) stands for the bytes typing it in the character pane\n"
           "         stores under translation NAME: ansi (default), oem, ascii, mac or\n"
           "         ebcdic; --ignore-case also accepts each letter's other case.\n"
           "         Status: 0 found, 1 not found, 2 BYTES or TEXT cannot be searched for.\n"
           "\n"
           "IMAGE - reads the image from standard input, up to the 5,000,004 bytes an\n"
           "image holds (search reads all of it). With several images, each output line\n"
           "of find, list and search starts with the image's name.\n"
           "--json   For find, list, diff and search: one JSON object per line, per image\n"
           "         for find, list and search, per differing field for diff.\n"
           "\n"
           "For several images the status is the worst one: 0 all good, 1 some field or\n"
           "bytes not found, 2 some error. Each error prints one line on standard error\n"
           "naming the image or file, and gives status 2. An image that changes while it\n"
           "is read is read once more, then refused as \"changed while it was read\".\n";
}

const char *VersionText() { return "quorvane-cli " QUORVANE_VERSION "\n"; }

ParseResult ParseArguments(const std::vector<std::string> &args)
{
    Arguments result;
    std::optional<std::string> number;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    bool help = false;
    bool version = false;

    static constexpr std::array<ValueOption, 7> kValueOptions{{
        {"", "--infos", &Arguments::infos, "a file name"},
        {"-o", "--output", &Arguments::output, "a file name"},
        {"-d", "--directory", &Arguments::directory, "a file name"},
        {"-n", "--number", kNumber, "a number"},
        {"", "--hex", &Arguments::hex, "hex bytes"},
        {"", "--text", &Arguments::text, "a text"},
        {"", "--translation", &Arguments::translation, "a translation"},
    }};
    const auto store = [&](const ValueOption &option, std::string value) {
        (option.target ? result.*option.target : number) = std::move(value);
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded || arg == "-") {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        if (arg == "--json") {
            result.json = true;
            continue;
        }
        if (arg == "--ignore-case") {
            result.ignoreCase = true;
            continue;
        }
        const auto option = std::ranges::find_if(kValueOptions, [&](const ValueOption &o) {
            return arg == o.longName || arg.starts_with(std::string(o.longName) + "=") ||
                   (!o.shortName.empty() && arg.starts_with(o.shortName));
        });
        if (option != kValueOptions.end()) {
            const std::string_view name = arg.starts_with("--") ? option->longName : option->shortName;
            if (arg.size() > name.size()) {
                // --name=VALUE or -xVALUE
                store(*option, arg.substr(name.size() + (arg[name.size()] == '=' && arg.starts_with("--") ? 1 : 0)));
                continue;
            }
            if (i + 1 >= args.size())
                return Error("option " + arg + " needs " + std::string(option->value));
            store(*option, args[++i]);
            continue;
        }
        if (arg.starts_with("--"))
            return Error("unknown option " + arg);
        positional.push_back(arg);
    }

    if (help)
        return {Arguments{}, {}};
    if (version) {
        result.command = Command::Version;
        return {result, {}};
    }
    if (positional.empty())
        return Error("no command given");

    const std::string command = positional.front();
    std::vector<std::string> rest(positional.begin() + 1, positional.end());
    const auto unexpected = [&](std::size_t allowed) { return Error("unexpected argument " + rest[allowed]); };

    if (command == "find") {
        result.command = Command::Find;
        if (number) {
            if (rest.empty())
                return Error("find needs IMAGE");
            result.number = *number;
            result.images = rest;
        } else {
            if (rest.size() < 2)
                return Error("find needs IMAGE and NUMBER");
            if (rest.size() > 2)
                return unexpected(2);
            result.number = rest[1];
            result.images = {rest[0]};
        }
    } else if (command == "extract") {
        result.command = Command::Extract;
        if (rest.empty())
            return Error("extract needs IMAGE");
        if (result.output && result.directory)
            return Error("options -o and -d exclude each other");
        if (rest.size() > 1 && !result.directory)
            return Error("extract of several images needs -d DIR");
        result.images = rest;
    } else if (command == "list") {
        result.command = Command::List;
        if (rest.empty())
            return Error("list needs IMAGE");
        result.images = rest;
    } else if (command == "diff") {
        result.command = Command::Diff;
        if (rest.size() < 2)
            return Error("diff needs IMAGE_A and IMAGE_B");
        if (rest.size() > 2)
            return unexpected(2);
        result.images = rest;
    } else if (command == "search") {
        result.command = Command::Search;
        if (!result.hex && !result.text)
            return Error("search needs --hex BYTES or --text TEXT");
        if (result.hex && result.text)
            return Error("options --hex and --text exclude each other");
        if (rest.empty())
            return Error("search needs IMAGE");
        result.images = rest;
    } else {
        return Error("unknown command " + command);
    }

    if (result.infos && result.command != Command::Find)
        return Error("option --infos belongs to find");
    if (number && result.command != Command::Find)
        return Error("option -n belongs to find");
    if (result.output && result.command != Command::Extract)
        return Error("option -o belongs to extract");
    if (result.directory && result.command != Command::Extract)
        return Error("option -d belongs to extract");
    if (result.json && result.command == Command::Extract)
        return Error("option --json belongs to find, list, diff and search");
    for (const auto &[given, name] :
         {std::pair{result.hex.has_value(), "--hex"}, std::pair{result.text.has_value(), "--text"},
          std::pair{result.translation.has_value(), "--translation"}, std::pair{result.ignoreCase, "--ignore-case"}}) {
        if (given && result.command != Command::Search)
            return Error(std::string("option ") + name + " belongs to search");
    }
    if ((result.translation || result.ignoreCase) && !result.text)
        return Error(std::string("option ") + (result.ignoreCase ? "--ignore-case" : "--translation") +
                     " belongs to search --text");
    if (result.translation && std::ranges::find(kTranslations, *result.translation) == std::end(kTranslations))
        return Error("unknown translation " + *result.translation + " (ansi, oem, ascii, mac or ebcdic)");
    if (std::ranges::count(result.images, "-") > 1)
        return Error("standard input (-) can be read only once");
    return {result, {}};
}

} // namespace quorvane::cli
