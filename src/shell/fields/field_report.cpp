/*
 * Turns a typed field number and a memory image into the text lines of the Find Field report plus
 * the numbers the caller needs for a selection. BuildFieldReport converts the text, fetches a
 * description through the lookup it is given, locates the record and formats its data. It stops
 * early, with fewer lines, when the conversion or the search fails. InfosFileLookup supplies a
 * lookup backed by an INI file.
 */
#include "shell/fields/field_report.h"

#include "hexeditor/document/decoders.h"
#include "platform/posix/hex_bytes.h"
#include "platform/posix/utf8.h"
#include "shell/fields/description_text.h"
#include "shell/fields/field_locate.h"
#include "shell/fields/field_record.h"
#include "shell/fields/number_text.h"
#include "shell/fields/profile_reader.h"

#include <algorithm>
#include <string>
#include <utility>

namespace quorvane {

namespace {

static_assert(kImeiBytes == kFieldZeroLength, "the IMEI digits are read from field 0's data bytes");

constexpr const char *kConversionHint = "Enter DEC (251 or 231 ...) or HEX ($1F or $BD ...)";

} // namespace

std::string DescriptionLine(std::string_view raw)
{
    // The profile reader hands text over as a C string: a NUL ends it.
    raw = raw.substr(0, raw.find('\0'));
    return FirstCharacters(DecodeDescription(raw), kDescriptionLimit);
}

// The returned lookup owns its copy of the path, so it can outlive the caller's string. The
// profile is read on each call, and a missing value becomes an empty description.
DescriptionLookup InfosFileLookup(std::string path)
{
    return [path = std::move(path)](std::string_view key) {
        return ReadProfileString(path, kInfosSection, key).value_or(std::string());
    };
}

FieldReport BuildFieldReport(std::span<const std::uint8_t> image, std::string_view typedText,
                             const DescriptionLookup &describe)
{
    FieldReport report;
    const auto number = TextToInt(typedText);
    if (!number) {
        report.outcome = FieldReportOutcome::ConversionError;
        report.lines = {"ERROR", kConversionHint};
        return report;
    }

    report.lines.push_back("Field: " + std::string(typedText));
    // The key is the text as typed, not the number: "$1F" and "31" find the same record but look
    // up different keys. An empty std::function would throw if called, hence the test. The line is
    // added even when blank.
    report.lines.push_back(DescriptionLine(describe ? describe(typedText) : std::string()));

    const auto located = LocateField(image, *number);
    if (!located) {
        report.outcome = FieldReportOutcome::NotFound;
        report.lines.emplace_back("Field not found");
        return report;
    }

    const std::int32_t offset = located->DataOffset();
    const std::int32_t length = FieldDataLength(image, located->headerOffset);
    // Limits the announced length to what the image holds, so that subspan stays in range: with
    // 100 bytes, offset 90 and length 16, present is 10. LEN still shows 16, while DATA lists 10
    // bytes.
    const std::int32_t present = std::min<std::int32_t>(length, static_cast<std::int32_t>(image.size()) - offset);
    const auto data = image.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(present));

    report.outcome = FieldReportOutcome::Found;
    report.dataOffset = offset;
    report.dataLength = length;
    report.presentLength = present;
    report.lines.push_back("ADDR: " + HexText(static_cast<std::uint32_t>(offset), 4));
    report.lines.push_back("LEN : " + HexText(static_cast<std::uint32_t>(length), 2));
    report.lines.push_back("DATA: " + HexBytes(data));
    if (located->isFieldZero)
        report.lines.push_back("IMEI: " + ImeiDigits(data));
    if (present < length) {
        report.lines.push_back("Only " + std::to_string(present) + " of " + std::to_string(length) +
                               " data bytes lie inside the image");
    }
    return report;
}

} // namespace quorvane
