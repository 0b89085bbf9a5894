/*
 * Turns a RecoveryRecord into a short text and back. RecordText writes a header line, one
 * key=value line per field and a closing "end". ParseRecord splits such a text with Lines and
 * picks the layout by its header, handing the first version to ParseFirstVersion. Both readers
 * find a field by its line number, so the order of the lines is part of the format. One bad line
 * gives nothing, not a partly filled record.
 */
#include "hexeditor/document/recovery_record.h"

#include "platform/posix/hex_bytes.h"

#include <array>
#include <charconv>
#include <sstream>
#include <vector>

namespace quorvane {

namespace {

constexpr std::string_view kHeaderV1 = "quorvane-document 1";
constexpr std::string_view kHeader = "quorvane-document 2";

// Paths may hold any byte but NUL; a line break must not end the line.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the `< 0x20` test
        // without this cast. '%' is escaped too, or a path holding a literal "%41" would come back
        // as "A".
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == '%' || byte == 0x7F) {
            out += '%';
            AppendHexBytes(out, std::span(&byte, 1));
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size())
            return std::nullopt;
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars stops without an error at the first character that is no hex digit: "%4g"
        // yields 4 with `end` one short, and the second test refuses it.
        if (error != std::errc() || end != text.data() + i + 3)
            return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

template <typename Number> bool ParseNumber(std::string_view text, Number &value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The lines of a text that ends with a line break; nothing when it is cut
// short.
std::optional<std::vector<std::string_view>> Lines(std::string_view text)
{
    // The views point into `text`, which must outlive them. An empty text gives an empty list, not
    // nothing, so ParseRecord tests for both.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        if (newline == std::string_view::npos)
            return std::nullopt;
        lines.push_back(text.substr(0, newline));
        text.remove_prefix(newline + 1);
    }
    return lines;
}

std::optional<std::string_view> Value(std::string_view line, std::string_view key)
{
    // The size test comes first so that line[key.size()] exists. "image=" passes with an empty
    // value, which is how a document without a file is written.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

std::optional<FileIdentity> ParseIdentity(std::string_view text)
{
    FileIdentity identity;
    std::array<std::string_view, 7> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto blank = text.find(' ');
        // A blank must follow each field but the last, which makes the count exact: with six
        // numbers the blank is missing at i = 5, with eight there is still one at i = 6, and both
        // are refused.
        if ((blank == std::string_view::npos) != (i + 1 == fields.size()))
            return std::nullopt;
        fields[i] = text.substr(0, blank);
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    }
    if (!ParseNumber(fields[0], identity.device) || !ParseNumber(fields[1], identity.inode) ||
        !ParseNumber(fields[2], identity.size) || !ParseNumber(fields[3], identity.modifiedSeconds) ||
        !ParseNumber(fields[4], identity.modifiedNanoseconds) || !ParseNumber(fields[5], identity.changedSeconds) ||
        !ParseNumber(fields[6], identity.changedNanoseconds) || identity.size < 0)
        return std::nullopt;
    return identity;
}

std::optional<bool> ParseFlag(std::string_view text)
{
    if (text == "0" || text == "1")
        return text == "1";
    return std::nullopt;
}

std::optional<RecoveryRecord> ParseFirstVersion(const std::vector<std::string_view> &lines)
{
    if (lines.size() != 6 || lines[5] != "end")
        return std::nullopt;
    const auto image = Value(lines[1], "image");
    const auto size = Value(lines[2], "size");
    const auto time = Value(lines[3], "time");
    const auto modified = Value(lines[4], "modified");
    std::int64_t sizeValue = 0;
    std::int64_t timeValue = 0;
    // Size and time must be well-formed numbers for the record to count as complete, but their
    // values are then dropped: they are too little to fill a FileIdentity.
    if (!image || !size || !time || !modified || !ParseNumber(*size, sizeValue) || !ParseNumber(*time, timeValue))
        return std::nullopt;
    const auto path = Unescaped(*image);
    const auto flag = ParseFlag(*modified);
    if (!path || !flag)
        return std::nullopt;
    return RecoveryRecord{*path, std::nullopt, *flag};
}

} // namespace

std::string RecordText(const RecoveryRecord &record)
{
    std::ostringstream out;
    out << kHeader << '\n' << "image=" << Escaped(record.imagePath) << '\n' << "identity=";
    if (const auto &id = record.image)
        out << id->device << ' ' << id->inode << ' ' << id->size << ' ' << id->modifiedSeconds << ' '
            << id->modifiedNanoseconds << ' ' << id->changedSeconds << ' ' << id->changedNanoseconds;
    else
        out << '-';
    // The last line shows that the record was written to its end: a text cut after the "modified"
    // line has only four lines and ParseRecord refuses it.
    out << '\n' << "modified=" << (record.modified ? 1 : 0) << '\n' << "end\n";
    return out.str();
}

std::optional<RecoveryRecord> ParseRecord(std::string_view text)
{
    const auto lines = Lines(text);
    if (!lines || lines->empty())
        return std::nullopt;
    if (lines->front() == kHeaderV1)
        return ParseFirstVersion(*lines);
    if (lines->front() != kHeader || lines->size() != 5 || (*lines)[4] != "end")
        return std::nullopt;
    const auto image = Value((*lines)[1], "image");
    const auto identity = Value((*lines)[2], "identity");
    const auto modified = Value((*lines)[3], "modified");
    if (!image || !identity || !modified)
        return std::nullopt;
    const auto path = Unescaped(*image);
    const auto flag = ParseFlag(*modified);
    if (!path || !flag)
        return std::nullopt;
    RecoveryRecord record{*path, std::nullopt, *flag};
    // Only "-" stands for an unknown identity. A damaged one fails the whole record and is not
    // read as unknown.
    if (*identity != "-") {
        record.image = ParseIdentity(*identity);
        if (!record.image)
            return std::nullopt;
    }
    return record;
}

} // namespace quorvane
