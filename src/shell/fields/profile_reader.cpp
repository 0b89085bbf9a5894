/*
 * Finds values in INI text and reads such text from disk. VisitSection is the only parser: it
 * hands each pair of the wanted section to a callback, whose result says whether to stop.
 * ProfileValue stops at the first match and ProfileSection gathers the pairs in a map, so both
 * follow the same line rules. ReadProfileString joins the file reading to the lookup.
 */
#include "shell/fields/profile_reader.h"

#include "shell/fields/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quorvane {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly. LowerName has
    // to fold the same way, or ProfileSection and ProfileValue would disagree.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
    });
}

std::string_view Unquote(std::string_view value)
{
    // The size test keeps a lone quote from counting as both ends. Callers trim first, so blanks
    // inside the quotes survive.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Calls `visit` with the trimmed key and the value of every pair in the
// named sections, in file order, until it returns true.
template <typename Visit>
void VisitSection(std::string_view iniText, std::string_view section, Visit visit)
{
    if (iniText.starts_with(kUtf8Bom))
        iniText.remove_prefix(kUtf8Bom.size());
    section = Trim(section);

    // Pairs before the first header belong to no section and are skipped.
    bool inSection = false;
    while (!iniText.empty()) {
        const auto end = iniText.find('\n');
        std::string_view line = iniText.substr(0, end);
        // A last line without a newline empties the text, which ends the loop.
        iniText.remove_prefix(end == std::string_view::npos ? iniText.size() : end + 1);
        // kBlanks does not hold "\r", so without this step a value from a CRLF file would keep it
        // at its end.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // For "[ab]" the bracket is at 3 and two characters are taken; without a "]" the rest
            // of the line is the name. A later header of the same name turns the section on again,
            // so its pairs are visited too.
            inSection = SameName(Trim(line.substr(1, close == std::string_view::npos ? close : close - 1)), section);
            continue;
        }
        if (!inSection)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // Only the first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c".
        if (visit(Trim(line.substr(0, equals)), Unquote(Trim(line.substr(equals + 1)))))
            return;
    }
}

std::string LowerName(std::string_view name)
{
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; });
    return lower;
}

} // namespace

std::optional<std::string> ProfileValue(std::string_view iniText, std::string_view section, std::string_view key)
{
    key = Trim(key);
    std::optional<std::string> found;
    VisitSection(iniText, section, [&](std::string_view name, std::string_view value) {
        if (!SameName(name, key))
            return false;
        found = std::string(value);
        return true;
    });
    return found;
}

ProfileSection::ProfileSection(std::string_view iniText, std::string_view section)
{
    VisitSection(iniText, section, [this](std::string_view name, std::string_view value) {
        // try_emplace leaves an existing key alone, which makes the first occurrence win. The map
        // holds its own copies, so the object may outlive iniText.
        m_values.try_emplace(LowerName(name), value);
        return false;
    });
}

std::optional<std::string> ProfileSection::Value(std::string_view key) const
{
    const auto found = m_values.find(LowerName(Trim(key)));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

ProfileFile ReadProfileFile(const std::string &path)
{
    ProfileFile result;
    // Read with plain calls: a folder or an unreadable file is simply no
    // value. Opened without blocking, so a pipe cannot hold the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return result;
    struct stat st {};
    // Asking the open descriptor rather than the path ties the type and size to the very file that
    // is read, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        result.problem = ImageFile::NotRegularText(st.st_mode);
        return result;
    }
    // Checked before the reserve below, which therefore never asks for more than the limit.
    if (st.st_size > kProfileSizeLimit) {
        ::close(fd);
        result.problem = "It holds " + std::to_string(st.st_size) + " bytes; description files of at most " +
                         std::to_string(kProfileSizeLimit >> 20) + " MiB are read.";
        return result;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A failed read drops what was gathered, so a caller never gets part of a file as if it
        // were the whole.
        if (n < 0) {
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        // A file that grows while read is cut at the limit.
        if (text.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kProfileSizeLimit))
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // An empty file gives an empty string here, which differs from no text at all.
    result.text = std::move(text);
    return result;
}

std::optional<std::string> ReadProfileString(const std::string &path, std::string_view section,
                                             std::string_view key)
{
    const ProfileFile file = ReadProfileFile(path);
    // The reason in file.problem is dropped here; a caller that wants to show it has to use
    // ReadProfileFile.
    if (!file.text)
        return std::nullopt;
    return ProfileValue(*file.text, section, key);
}

} // namespace quorvane
