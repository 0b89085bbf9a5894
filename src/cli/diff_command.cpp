#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"
#include "cli/json_writer.h"

#include "platform/posix/hex_bytes.h"
#include "shell/fields/field_diff.h"
#include "shell/fields/number_text.h"

#include <string>
#include <vector>

namespace quorvane::cli {

namespace {

std::string Differing(const FieldDifference &d)
{
    std::string what;
    const auto add = [&](bool differs, const char *name) {
        if (!differs)
            return;
        if (!what.empty())
            what += ", ";
        what += name;
    };
    add(d.address, "address");
    add(d.length, "length");
    add(d.data, "data");
    return what;
}

std::string Side(std::span<const std::uint8_t> image, const ListedField &field)
{
    return "ADDR " + HexText(static_cast<std::uint32_t>(field.dataOffset), 4) + " LEN " +
           HexText(static_cast<std::uint32_t>(field.length), 2) + " DATA " + HexBytes(FieldData(image, field));
}

// "251 differs in address, data: A ADDR 1238 LEN 03 DATA 0A1B2C; B ADDR 1240 LEN 03 DATA 0A1B2D"
// "7 only in A: ADDR 0100 LEN 02 DATA 1122"
std::string DifferenceLine(const FieldDifference &d, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    const std::string id = std::to_string(d.id);
    if (!d.b)
        return id + " only in A: " + Side(a, *d.a);
    if (!d.a)
        return id + " only in B: " + Side(b, *d.b);
    return id + " differs in " + Differing(d) + ": A " + Side(a, *d.a) + "; B " + Side(b, *d.b);
}

void AddSide(JsonObject &object, std::string_view key, std::span<const std::uint8_t> image,
             const std::optional<ListedField> &field)
{
    if (!field) {
        object.AddNull(key);
        return;
    }
    object.Add(key, JsonObject()
                        .Add("address", field->dataOffset)
                        .Add("length", field->length)
                        .Add("data", HexBytes(FieldData(image, *field))));
}

std::string DifferenceJson(const FieldDifference &d, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    std::vector<std::string> differs;
    if (d.Presence())
        differs.emplace_back("presence");
    if (d.address)
        differs.emplace_back("address");
    if (d.length)
        differs.emplace_back("length");
    if (d.data)
        differs.emplace_back("data");
    JsonObject object;
    object.Add("id", d.id).Add("differs", differs);
    AddSide(object, "a", a, d.a);
    AddSide(object, "b", b, d.b);
    return object.Text();
}

} // namespace

int RunDiff(const Arguments &arguments)
{
    // Both are read (and both named when they fail) before anything is compared.
    const auto output = ReadConsistently(arguments.images, [&](Images images) {
        const std::span<const std::uint8_t> a = images[0];
        const std::span<const std::uint8_t> b = images[1];
        const auto differences = DiffFields(a, b);
        ImageOutput made;
        made.status = differences.empty() ? 0 : 1;
        for (const auto &d : differences) {
            made.text += arguments.json ? DifferenceJson(d, a, b) : DifferenceLine(d, a, b);
            made.text += '\n';
        }
        return made;
    });
    return output ? PrintOutput(*output) : kStatusFailure;
}

} // namespace quorvane::cli
