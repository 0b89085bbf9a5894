#include "cli/cli_arguments.h"

#include "cli/cli_help.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string_view>
#include <utility>

namespace quorvane::cli {

namespace {

ParseResult Error(std::string text)
{
    return {std::nullopt, std::move(text)};
}

// The codes getopt_long gives the long options without a short name.
enum : int { kJson = 256, kVersion, kIgnoreCase, kInfos, kHex, kText, kTranslation };

constexpr std::array<option, 12> kLongOptions{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"json", no_argument, nullptr, kJson},
    {"ignore-case", no_argument, nullptr, kIgnoreCase},
    {"infos", required_argument, nullptr, kInfos},
    {"output", required_argument, nullptr, 'o'},
    {"directory", required_argument, nullptr, 'd'},
    {"number", required_argument, nullptr, 'n'},
    {"hex", required_argument, nullptr, kHex},
    {"text", required_argument, nullptr, kText},
    {"translation", required_argument, nullptr, kTranslation},
    {nullptr, 0, nullptr, 0},
}};

// '-': each operand comes back in its place (code 1), whatever
// POSIXLY_CORRECT says, so options may follow the images; ':': a missing
// value is told apart from an unknown option.
constexpr const char *kShortOptions = "-:ho:d:n:";

constexpr std::string_view kTranslations[] = {"ansi", "oem", "ascii", "mac", "ebcdic"};

// What the value of the option with getopt code `code` is.
std::string_view ValueName(int code)
{
    switch (code) {
    case 'n':
        return "a number";
    case 'd':
        return "a folder name";
    case kHex:
        return "hex bytes";
    case kText:
        return "a text";
    case kTranslation:
        return "a translation";
    default:
        return "a file name";
    }
}

// The long option `element` ("--name" or "--name=value") names in full.
const option *LongOptionOf(std::string_view element)
{
    const std::string_view name = element.substr(2, element.find('=') - 2);
    const auto found = std::ranges::find_if(kLongOptions, [&](const option &o) { return o.name && o.name == name; });
    return found == kLongOptions.end() ? nullptr : &*found;
}

// How an error names the option of `element`: a long one up to its '=', a
// short one by its letter, and the argument it stood in when it had more.
std::string OptionText(std::string_view element, int letter)
{
    if (element.starts_with("--"))
        return std::string(element.substr(0, element.find('=')));
    if (letter <= ' ' || letter > '~')
        return std::string(element);
    std::string text = {'-', static_cast<char>(letter)};
    if (element != text)
        text += " in " + std::string(element);
    return text;
}

// Fits for the NUMBER of find only: -1, -251, -$FB.
bool IsNegativeNumberText(std::string_view arg)
{
    return arg.size() >= 2 && arg[0] == '-' && (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '$');
}

struct Operand {
    std::string text;
    bool negativeNumber = false;
};

struct Gathered {
    Arguments arguments;
    std::optional<std::string> number;
    std::vector<Operand> operands;
    bool help = false;
    bool version = false;
    // The getopt codes of the options with a value given so far.
    std::vector<int> valued;
};

// Options whose value names a file or a folder: an empty one names none,
// and an unset variable in a script ("-d $OUT") must not become "/".
bool NamesAFile(int code)
{
    return code == 'o' || code == 'd' || code == kInfos;
}

void Store(Gathered &g, int code, const char *value)
{
    Arguments &a = g.arguments;
    switch (code) {
    case 'h':
        g.help = true;
        break;
    case kVersion:
        g.version = true;
        break;
    case kJson:
        a.json = true;
        break;
    case kIgnoreCase:
        a.ignoreCase = true;
        break;
    case kInfos:
        a.infos = value;
        break;
    case 'o':
        a.output = value;
        break;
    case 'd':
        a.directory = value;
        break;
    case 'n':
        g.number = value;
        break;
    case kHex:
        a.hex = value;
        break;
    case kText:
        a.text = value;
        break;
    case kTranslation:
        a.translation = value;
        break;
    default:
        break;
    }
}

// Runs getopt_long over `args`: the options into `g`, the operands in order.
std::optional<std::string> Gather(const std::vector<std::string> &args, Gathered &g)
{
    std::vector<std::string> storage{"quorvane-cli"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    std::ranges::transform(storage, std::back_inserter(argv), [](std::string &s) { return s.data(); });
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    optind = 0; // a fresh scan, whatever an earlier parse left behind
    opterr = 0; // the messages are ours
    bool inElement = false;
    for (;;) {
        // Between arguments, a negative number is taken before getopt_long
        // reads it as options -1 or -$.
        if (optind > 0 && !inElement && optind < argc && IsNegativeNumberText(argv[optind])) {
            g.operands.push_back({argv[optind++], true});
            continue;
        }
        const int at = std::max(optind, 1);
        const int code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions.data(), nullptr);
        if (code == -1)
            break;
        const std::string_view element = argv[at];
        inElement = optind == at;
        if (code == 1) {
            g.operands.push_back({optarg, false});
            continue;
        }
        // getopt_long takes an unambiguous beginning for the whole name.
        if (element.starts_with("--") && !LongOptionOf(element))
            return "unknown option " + OptionText(element, 0);
        if (code == ':')
            return "option " + OptionText(element, optopt) + " needs " + std::string(ValueName(optopt));
        if (code == '?') {
            if (element.starts_with("--"))
                return "option " + OptionText(element, 0) + " takes no value";
            return "unknown option " + OptionText(element, optopt);
        }
        if (optarg) {
            // One value each: a second one would silently win.
            if (std::ranges::find(g.valued, code) != g.valued.end())
                return "option " + OptionText(element, code) + " given more than once";
            g.valued.push_back(code);
            if (NamesAFile(code) && *optarg == '\0')
                return "option " + OptionText(element, code) + " needs " + std::string(ValueName(code)) +
                       ", not an empty one";
        }
        Store(g, code, optarg);
    }
    for (int i = optind; i < argc; ++i)
        g.operands.push_back({argv[i], false});
    return std::nullopt;
}

// The command's images and number from its operands.
std::optional<std::string> TakeOperands(Gathered &g, const std::vector<std::string> &rest)
{
    Arguments &result = g.arguments;
    const auto unexpected = [&](std::size_t allowed) { return "unexpected argument " + rest[allowed]; };
    switch (result.command) {
    case Command::Find:
        if (g.number) {
            if (rest.empty())
                return "find needs IMAGE";
            result.number = *g.number;
            result.images = rest;
            return std::nullopt;
        }
        if (rest.size() < 2)
            return "find needs IMAGE and NUMBER";
        if (rest.size() > 2)
            return unexpected(2);
        result.number = rest[1];
        result.images = {rest[0]};
        return std::nullopt;
    case Command::Extract:
        if (rest.empty())
            return "extract needs IMAGE";
        if (result.output && result.directory)
            return "options -o and -d exclude each other";
        if (rest.size() > 1 && !result.directory)
            return "extract of several images needs -d DIR";
        break;
    case Command::List:
        if (rest.empty())
            return "list needs IMAGE";
        break;
    case Command::Diff:
        if (rest.size() < 2)
            return "diff needs IMAGE_A and IMAGE_B";
        if (rest.size() > 2)
            return unexpected(2);
        break;
    case Command::Search:
        if (!result.hex && !result.text)
            return "search needs --hex BYTES or --text TEXT";
        if (result.hex && result.text)
            return "options --hex and --text exclude each other";
        if (rest.empty())
            return "search needs IMAGE";
        break;
    case Command::Inspect:
        if (rest.size() < 2)
            return "inspect needs IMAGE and OFFSET";
        if (rest.size() > 2)
            return unexpected(2);
        result.images = {rest[0]};
        result.offset = rest[1];
        return std::nullopt;
    case Command::Help:
    case Command::Version:
        break;
    }
    result.images = rest;
    return std::nullopt;
}

// The options that belong to another command than the one given.
std::optional<std::string> MisplacedOption(const Gathered &g)
{
    const Arguments &result = g.arguments;
    if (result.infos && result.command != Command::Find)
        return "option --infos belongs to find";
    if (g.number && result.command != Command::Find)
        return "option -n belongs to find";
    if (result.output && result.command != Command::Extract)
        return "option -o belongs to extract";
    if (result.directory && result.command != Command::Extract)
        return "option -d belongs to extract";
    if (result.json && result.command == Command::Extract)
        return "option --json belongs to find, list, diff, search and inspect";
    for (const auto &[given, name] :
         {std::pair{result.hex.has_value(), "--hex"}, std::pair{result.text.has_value(), "--text"},
          std::pair{result.translation.has_value(), "--translation"}, std::pair{result.ignoreCase, "--ignore-case"}}) {
        if (given && result.command != Command::Search)
            return std::string("option ") + name + " belongs to search";
    }
    if ((result.translation || result.ignoreCase) && !result.text)
        return std::string("option ") + (result.ignoreCase ? "--ignore-case" : "--translation") +
               " belongs to search --text";
    return std::nullopt;
}

} // namespace

ParseResult ParseArguments(const std::vector<std::string> &args)
{
    Gathered g;
    if (auto error = Gather(args, g))
        return Error(std::move(*error));
    Arguments &result = g.arguments;

    if (g.help) {
        Arguments help;
        help.topic = g.operands.empty() ? Command::Help : CommandNamed(g.operands.front().text);
        return {help, {}};
    }
    if (g.version) {
        if (!g.operands.empty())
            return Error("unexpected argument " + g.operands.front().text + " (--version takes none)");
        result.command = Command::Version;
        return {result, {}};
    }
    if (g.operands.empty())
        return Error("no command given");

    const std::string &command = g.operands.front().text;
    result.command = CommandNamed(command);
    if (result.command == Command::Help)
        return Error("unknown command " + command);
    // A negative number is an operand only as find's NUMBER; elsewhere it
    // is the option it looks like.
    const bool numberPlace = result.command == Command::Find && !g.number;
    for (std::size_t i = 0; i < g.operands.size(); ++i) {
        if (g.operands[i].negativeNumber && !(numberPlace && i == 2))
            return Error("unknown option " + OptionText(g.operands[i].text, g.operands[i].text[1]));
    }
    std::vector<std::string> rest;
    std::transform(g.operands.begin() + 1, g.operands.end(), std::back_inserter(rest),
                   [](const Operand &operand) { return operand.text; });
    // An option of another command first: "list -old.bin" is list with
    // extract's -o, which says more than that list lacks an image.
    if (auto error = MisplacedOption(g))
        return Error(std::move(*error));
    if (auto error = TakeOperands(g, rest))
        return Error(std::move(*error));
    if (result.translation && std::ranges::find(kTranslations, *result.translation) == std::end(kTranslations))
        return Error("unknown translation " + *result.translation + " (ansi, oem, ascii, mac or ebcdic)");
    if (std::ranges::count(result.images, "-") > 1)
        return Error("standard input (-) can be read only once");
    return {result, {}};
}

} // namespace quorvane::cli
