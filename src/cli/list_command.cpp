/*
 * Lists the fields of each image, as text lines or as one JSON object per image. RunList hands
 * ForEachImage a callback that builds an image's whole output in memory and returns it; its status
 * is the command's.
 */
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/image_batch.h"
#include "cli/json_writer.h"

#include "shell/fields/field_list.h"
#include "shell/fields/number_text.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace quorvane::cli {

namespace {

// "251 ADDR 1238 LEN 03", address and length in hex as the report writes them.
std::string FieldLine(const ListedField &field)
{
    std::string line = std::to_string(field.id) + " ADDR " + HexText(static_cast<std::uint32_t>(field.dataOffset), 4) +
                       " LEN " + HexText(static_cast<std::uint32_t>(field.length), 2);
    // A field cut off by the image keeps its full length: 9 with 5 present gives "LEN 09 (only 5
    // bytes inside the image)".
    if (field.presentLength < field.length)
        line += " (only " + std::to_string(field.presentLength) + " bytes inside the image)";
    return line;
}

JsonObject FieldJson(const ListedField &field)
{
    JsonObject object;
    // Numbers, not hex text: the address shown as 1238 in a text line is 4664 here.
    object.Add("id", field.id).Add("address", field.dataOffset).Add("length", field.length);
    // Without "present", the whole length lies inside the image.
    if (field.presentLength < field.length)
        object.Add("present", field.presentLength);
    return object;
}

} // namespace

int RunList(const Arguments &arguments)
{
    const bool named = arguments.images.size() > 1;
    return ForEachImage(arguments.images, [&](const std::string &path, std::span<const std::uint8_t> image) {
        const auto fields = ListFields(image);
        ImageOutput output;
        if (arguments.json) {
            std::vector<JsonObject> objects;
            objects.reserve(fields.size());
            std::ranges::transform(fields, std::back_inserter(objects), FieldJson);
            // An image without fields still gets its object, while the text form stays empty.
            output.text = JsonObject().AddName("image", ImageName(path)).Add("fields", objects).Text() + '\n';
        } else {
            const std::string prefix = named ? ShownImageName(path) + ": " : std::string();
            for (const auto &field : fields) {
                output.text += prefix;
                output.text += FieldLine(field);
                output.text += '\n';
            }
        }
        return output;
    });
}

} // namespace quorvane::cli
