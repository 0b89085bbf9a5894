#pragma once

// Writing JSON for quorvane-cli's --json output: one object per line.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// `text` as a JSON string literal. Bytes that are not UTF-8 (a file name
// in another encoding) become U+FFFD, so the output always parses.
[[nodiscard]] std::string JsonString(std::string_view text);

// Bytes as upper-case hex digits, two per byte, as the report shows them.
[[nodiscard]] std::string HexDigits(std::span<const std::uint8_t> bytes);

// Members in the order they are added.
class JsonObject {
public:
    JsonObject &Add(std::string_view key, std::string_view text);
    JsonObject &Add(std::string_view key, const char *text) { return Add(key, std::string_view(text)); }
    JsonObject &Add(std::string_view key, std::int64_t number);
    JsonObject &Add(std::string_view key, int number) { return Add(key, static_cast<std::int64_t>(number)); }
    JsonObject &Add(std::string_view key, bool value);
    JsonObject &Add(std::string_view key, const std::vector<std::string> &texts);
    JsonObject &Add(std::string_view key, const JsonObject &object);
    JsonObject &Add(std::string_view key, const std::vector<JsonObject> &objects);
    JsonObject &AddNull(std::string_view key);

    // "{...}" without a line end.
    [[nodiscard]] std::string Text() const { return "{" + m_members + "}"; }

private:
    JsonObject &AddRaw(std::string_view key, std::string_view json);
    std::string m_members;
};

} // namespace quorvane::cli
