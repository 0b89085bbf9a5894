#pragma once

// Writing JSON for quorvane-cli's --json output: one object per line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// `text` as a JSON string literal. Bytes that are not UTF-8 (a file name
// in another encoding) become U+FFFD, so the output always parses.
[[nodiscard]] std::string JsonString(std::string_view text);

// The members for a file name: `key` with the name as JsonString shows it,
// and, only when the name is not UTF-8 and so cannot be shown as it is,
// `key`_bytes with its bytes in Base64, so that a script still finds the
// file.
[[nodiscard]] std::string JsonNameMembers(std::string_view key, std::string_view name);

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
    // A file name, as JsonNameMembers has it.
    JsonObject &AddName(std::string_view key, std::string_view name);

    // "{...}" without a line end.
    [[nodiscard]] std::string Text() const { return "{" + m_members + "}"; }

private:
    JsonObject &AddRaw(std::string_view key, std::string_view json);
    JsonObject &AddMembers(std::string_view members);
    std::string m_members;
};

} // namespace quorvane::cli
