#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"
#include "cli/json_writer.h"
#include "cli/read_digest.h"

#include "hexeditor/document/byte_search.h"
#include "hexeditor/document/char_translation.h"
#include "platform/posix/code_pages.h"
#include "platform/posix/utf8.h"
#include "shell/fields/image_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace quorvane::cli {

namespace {

// Output is passed on in pieces of about this size, so that a pattern found
// millions of times never holds all its lines at once.
constexpr std::size_t kOutputPiece = std::size_t{1} << 16;

TTranslationType TranslationNamed(const std::optional<std::string> &name)
{
    static const std::map<std::string, TTranslationType> kNames{
        {"ansi", ttAnsi}, {"oem", ttDos8}, {"ascii", ttASCII}, {"mac", ttMac}, {"ebcdic", ttEBCDIC}};
    return name ? kNames.at(*name) : ttAnsi;
}

// The command line's UTF-8 text as Windows-1252 characters, or why it
// cannot be.
std::optional<std::vector<AnsiChar>> AnsiText(std::string_view text, std::string &error)
{
    if (!IsValidUtf8(text)) {
        error = "The text is not UTF-8.";
        return std::nullopt;
    }
    std::vector<AnsiChar> ansi;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::optional<std::uint8_t> code = UnicodeToAnsi(*NextCodePoint(text, i));
        if (!code) {
            error = "\u201C" + std::string(text.substr(start, i - start)) + "\u201D is not a Windows-1252 character.";
            return std::nullopt;
        }
        ansi.push_back(*code);
    }
    return ansi;
}

// The pattern the options ask for; complains and gives nothing when it
// cannot be searched for.
std::optional<BytePattern> PatternOf(const Arguments &arguments)
{
    PatternParse parse;
    if (arguments.hex) {
        parse = ParseHexPattern(*arguments.hex);
    } else {
        const auto text = AnsiText(*arguments.text, parse.error);
        if (text)
            parse = TextPattern(*text, TranslationNamed(arguments.translation), arguments.ignoreCase);
    }
    if (!parse.pattern)
        Complain(arguments.hex ? "--hex" : "--text", parse.error);
    return parse.pattern;
}

constexpr const char *kBeingWritten =
    "Another program has the file open for writing, so it may change while it is read; it was not searched. Try "
    "again when nothing else writes to it.";
constexpr const char *kChanged =
    "The file changed while it was read, so the matches printed for it may be wrong. Try again when nothing else "
    "writes to it.";

// Reads a file where it lies, one chunk at a time; a file cut short while
// it is searched stops the search. Each read goes into `digest` when there
// is one, for the second read that stands in for a lease.
ByteReader FileReader(int fd, ReadDigest *digest)
{
    return [fd, digest](std::uint8_t *buffer, std::int64_t pos, std::size_t count) {
        const std::span<const std::uint8_t> bytes(buffer, count);
        const std::int64_t start = pos;
        while (count > 0) {
            const ssize_t n = ::pread(fd, buffer, count, static_cast<off_t>(pos));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::system_error(errno, std::generic_category());
            if (n == 0)
                throw std::runtime_error("the file became shorter while it was searched");
            buffer += n;
            pos += n;
            count -= static_cast<std::size_t>(n);
        }
        if (digest)
            digest->Add(bytes, start);
    };
}

std::string HexOffset(std::int64_t offset)
{
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%04" PRIX64, static_cast<std::uint64_t>(offset));
    return std::string(digits, static_cast<std::size_t>(n));
}

// Writes the matches of one image as they are found: a line each, or one
// JSON object holding them all.
class MatchPrinter {
public:
    MatchPrinter(const std::string &path, bool json, bool named) : m_json(json)
    {
        if (json)
            m_pending = "{" + JsonNameMembers("image", ImageName(path)) + ",\"matches\":[";
        else if (named)
            m_prefix = ShownImageName(path) + ": ";
    }

    // False once standard output failed.
    [[nodiscard]] bool Add(std::int64_t offset)
    {
        if (m_json) {
            if (m_count > 0)
                m_pending += ',';
            m_pending += std::to_string(offset);
        } else {
            m_pending += m_prefix + HexOffset(offset) + '\n';
        }
        ++m_count;
        return m_pending.size() < kOutputPiece || Flush();
    }

    [[nodiscard]] bool Finish()
    {
        if (m_json)
            m_pending += "]}\n";
        return Flush();
    }

    [[nodiscard]] std::int64_t Count() const { return m_count; }
    [[nodiscard]] bool Failed() const { return m_failed; }

private:
    bool Flush()
    {
        m_failed = m_failed || !WriteStandardOutput(m_pending);
        m_pending.clear();
        return !m_failed;
    }

    bool m_json;
    std::string m_prefix;
    std::string m_pending;
    std::int64_t m_count = 0;
    bool m_failed = false;
};

// Standard input may be a pipe of any length, so it is searched a chunk at
// a time as it comes: each chunk after the first is led by the last
// Length() - 1 bytes of the one before, so a match across the border is
// found once, in the later chunk (it ends there), and memory stays at one
// chunk. False, after complaining, when the input cannot be read.
bool SearchStandardInput(const BytePattern &pattern, MatchPrinter &printer)
{
    const std::size_t overlap = pattern.Length() - 1;
    std::vector<std::uint8_t> window(kSearchChunk + overlap);
    std::size_t held = 0;   // bytes of the window in use
    std::int64_t start = 0; // the input offset of window[0]
    for (bool ended = false; !ended;) {
        const std::size_t kept = held;
        while (held < window.size()) {
            const ssize_t n = ::read(STDIN_FILENO, window.data() + held, window.size() - held);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                Complain(ImageName("-"), std::generic_category().message(errno));
                return false;
            }
            if (n == 0) {
                ended = true;
                break;
            }
            held += static_cast<std::size_t>(n);
        }
        if (held == kept)
            break;
        const std::span<const std::uint8_t> bytes(window.data(), held);
        const bool more = ForEachMatch(MemoryReader(bytes), static_cast<std::int64_t>(held), pattern,
                                       [&](std::int64_t offset) { return printer.Add(start + offset); });
        if (!more || printer.Failed())
            return true;
        const std::size_t keep = std::min(overlap, held);
        std::memmove(window.data(), window.data() + (held - keep), keep);
        start += static_cast<std::int64_t>(held - keep);
        held = keep;
    }
    return true;
}

int SearchImage(const std::string &path, const BytePattern &pattern, const Arguments &arguments, bool named)
{
    MatchPrinter printer(path, arguments.json, named);
    ImageFile file;
    // Filled only where no lease keeps writers out of the search.
    ReadDigest digest;
    if (path == "-") {
        if (!SearchStandardInput(pattern, printer))
            return kStatusFailure;
    } else {
        if (!file.Open(path)) {
            Complain(ImageName(path), file.ErrorText());
            return kStatusFailure;
        }
        if (!file.KeepWritersOut()) {
            Complain(ImageName(path), kBeingWritten);
            return kStatusFailure;
        }
        try {
            (void)ForEachMatch(FileReader(file.Handle(), file.Leased() ? nullptr : &digest), file.Size(), pattern,
                               [&](std::int64_t offset) { return printer.Add(offset); });
        } catch (const std::exception &error) {
            Complain(ImageName(path), error.what());
            return kStatusFailure;
        }
    }
    if (!printer.Finish())
        return kStatusFailure;
    // The second read first, so that a write it overlaps still shows in the
    // file's size and times.
    if (path != "-") {
        const bool held = digest.StillHeldBy(file.Handle());
        if (!held || !file.Unchanged()) {
            Complain(ImageName(path), !held || file.Changed() ? kChanged : file.ErrorText());
            return kStatusFailure;
        }
    }
    return printer.Count() > 0 ? 0 : kStatusNotFound;
}

} // namespace

int RunSearch(const Arguments &arguments)
{
    const auto pattern = PatternOf(arguments);
    if (!pattern)
        return kStatusFailure;
    const bool named = arguments.images.size() > 1;
    int status = 0;
    for (const std::string &path : arguments.images) {
        if (StandardOutputFailed())
            return kStatusFailure;
        status = WorstStatus(status, SearchImage(path, *pattern, arguments, named));
    }
    return status;
}

} // namespace quorvane::cli
