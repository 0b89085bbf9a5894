/*
 * Compares the fields of two images and gives one line per difference, as text or as JSON. The
 * comparison runs inside the callback of ReadConsistently, and its text is printed only after that
 * call has succeeded.
 */
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"
#include "cli/json_writer.h"

#include "platform/posix/hex_bytes.h"
#include "shell/fields/field_diff.h"
#include "shell/fields/field_diff_text.h"

#include <string>
#include <vector>

namespace quorvane::cli {

namespace {

// The image must be the one the field was listed from, as the data is read out of it. A field
// found only in the first image gives "b" as null.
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

// More than one reason can apply, so a field that moved and grew lists "address" and then
// "length".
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
        // Exactly two images are expected here; the count is not checked.
        const std::span<const std::uint8_t> a = images[0];
        const std::span<const std::uint8_t> b = images[1];
        const auto differences = DiffFields(a, b);
        // Built afresh on each call, so no lines carry over if the images are read again.
        ImageOutput made;
        made.status = differences.empty() ? 0 : 1;
        for (const auto &d : differences) {
            made.text += arguments.json ? DifferenceJson(d, a, b) : FieldDifferenceLine(d, a, b);
            made.text += '\n';
        }
        return made;
    });
    return output ? PrintOutput(*output) : kStatusFailure;
}

} // namespace quorvane::cli
