#include "cli/json_writer.h"

#include <array>
#include <cstdio>

namespace quorvane::cli {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

std::string JsonString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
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
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04X", c);
            out += escape.data();
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    out += '"';
    return out;
}

std::string HexDigits(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

JsonObject &JsonObject::AddRaw(std::string_view key, std::string_view json)
{
    if (!m_members.empty())
        m_members += ',';
    m_members += JsonString(key);
    m_members += ':';
    m_members += json;
    return *this;
}

JsonObject &JsonObject::Add(std::string_view key, std::string_view text) { return AddRaw(key, JsonString(text)); }

JsonObject &JsonObject::Add(std::string_view key, std::int64_t number) { return AddRaw(key, std::to_string(number)); }

JsonObject &JsonObject::Add(std::string_view key, bool value) { return AddRaw(key, value ? "true" : "false"); }

JsonObject &JsonObject::Add(std::string_view key, const std::vector<std::string> &texts)
{
    std::string array = "[";
    for (const auto &text : texts) {
        if (array.size() > 1)
            array += ',';
        array += JsonString(text);
    }
    array += ']';
    return AddRaw(key, array);
}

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
