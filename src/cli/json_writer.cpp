/*
 * Builds JSON text by appending, without keeping a tree of values. Each Add overload turns its
 * value into finished JSON and passes it through AddRaw to AddMembers, the one place that puts
 * commas between members. Strings and keys go through JsonString, which does the escaping and
 * replaces invalid UTF-8.
 */
#include "cli/json_writer.h"

#include "cli/base64.h"
#include "platform/posix/hex_bytes.h"
#include "platform/posix/utf8.h"

namespace quorvane::cli {

std::string JsonString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    // Takes one UTF-8 sequence per round. A length of 0 marks an invalid start, and just one byte
    // is dropped for it, so valid text right after a bad byte is kept.
    while (!text.empty()) {
        const auto c = static_cast<std::uint8_t>(text.front());
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            AppendHexBytes(out, std::span(&c, 1));
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    out += '"';
    return out;
}

std::string JsonNameMembers(std::string_view key, std::string_view name)
{
    std::string members = JsonString(key) + ':' + JsonString(name);
    // For key "image" and the name bytes 61 FF, the second member is "image_bytes":"Yf8=".
    if (!IsValidUtf8(name)) {
        members += ',';
        members += JsonString(std::string(key) + "_bytes");
        members += ':';
        members += JsonString(Base64(name));
    }
    return members;
}

// Expects one or more complete members, already joined by commas. Keys are not checked for
// duplicates.
JsonObject &JsonObject::AddMembers(std::string_view members)
{
    if (!m_members.empty())
        m_members += ',';
    m_members += members;
    return *this;
}

// The value is inserted unescaped, so it must already be valid JSON.
JsonObject &JsonObject::AddRaw(std::string_view key, std::string_view json)
{
    return AddMembers(JsonString(key) + ':' + std::string(json));
}

JsonObject &JsonObject::AddName(std::string_view key, std::string_view name)
{
    return AddMembers(JsonNameMembers(key, name));
}

JsonObject &JsonObject::Add(std::string_view key, std::string_view text) { return AddRaw(key, JsonString(text)); }

JsonObject &JsonObject::Add(std::string_view key, std::int64_t number) { return AddRaw(key, std::to_string(number)); }

JsonObject &JsonObject::Add(std::string_view key, bool value) { return AddRaw(key, value ? "true" : "false"); }

JsonObject &JsonObject::Add(std::string_view key, const std::vector<std::string> &texts)
{
    std::string array = "[";
    for (const auto &text : texts) {
        // A size above 1 means an element follows the bracket, since even an empty string adds its
        // two quotes. An empty list gives [].
        if (array.size() > 1)
            array += ',';
        array += JsonString(text);
    }
    array += ']';
    return AddRaw(key, array);
}

// The object's text is copied now; members added to it later do not show up here.
JsonObject &JsonObject::Add(std::string_view key, const JsonObject &object) { return AddRaw(key, object.Text()); }

JsonObject &JsonObject::Add(std::string_view key, const std::vector<JsonObject> &objects)
{
    std::string array = "[";
    for (const auto &object : objects) {
        if (array.size() > 1)
            array += ',';
        array += object.Text();
    }
    array += ']';
    return AddRaw(key, array);
}

JsonObject &JsonObject::AddNull(std::string_view key) { return AddRaw(key, "null"); }

} // namespace quorvane::cli
