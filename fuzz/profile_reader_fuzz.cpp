// The INI reader on arbitrary text: the input is a key, a NUL byte and the
// file's text.
#include "fuzz_check.h"
#include "fuzz_targets.h"
#include "shell/fields/profile_reader.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quorvane::fuzz {

namespace {

constexpr std::string_view kSection = "Field Infos";

std::string SwapCase(std::string text)
{
    // Only ASCII letters change, without regard to the locale; digits and bytes above 127 pass
    // through. The unsigned parameter keeps those high bytes from turning negative.
    std::ranges::transform(text, text.begin(), [](unsigned char c) {
        if (c >= 'a' && c <= 'z')
            return static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z')
            return static_cast<char>(c - 'A' + 'a');
        return static_cast<char>(c);
    });
    return text;
}

// A key that can stand on a line of its own as written.
bool IsPlainKey(std::string_view key)
{
    // The key is going to be written before a '=' on its own line. A '=' or line break inside
    // would cut it short, a leading ';' or '[' would make the line a comment or a section header,
    // and blanks at its edges could be lost to trimming.
    return !key.empty() && key.front() != ' ' && key.back() != ' ' && key.front() != '\t' && key.back() != '\t' &&
           key.front() != ';' && key.front() != '[' &&
           key.find_first_of("=\r\n") == std::string_view::npos;
}

} // namespace

int ProfileReader(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const auto nul = input.find('\0');
    // Without a NUL the whole input is the file's text and the key is "1", so an ordinary INI file
    // works as an input. A NUL at the very start gives an empty key, which skips the last
    // property.
    const std::string key = nul == std::string::npos ? std::string("1") : input.substr(0, nul);
    const std::string text = nul == std::string::npos ? input : input.substr(nul + 1);

    const auto value = ProfileValue(text, kSection, key);
    if (value) {
        Check(value->find('\n') == std::string::npos, "a value spans lines");
        Check(value->size() <= text.size(), "a value longer than the file");
    }
    // The optionals are compared whole, so a key that was not found must stay unfound under the
    // swapped names.
    Check(ProfileValue(text, SwapCase(std::string(kSection)), SwapCase(key)) == value,
          "names compare with regard to letter case");

    if (IsPlainKey(key)) {
        // The fuzzed text follows and may hold the same section and key again, yet the value put
        // in front must win. The expected result also requires the quotes and the blanks around
        // them to be gone.
        const std::string first = "[" + std::string(kSection) + "]\n" + key + "= \"first\" \n" + text;
        Check(ProfileValue(first, kSection, key) == std::optional<std::string>("first"),
              "the first matching key does not win");
    }
    return 0;
}

} // namespace quorvane::fuzz

#ifdef QUORVANE_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return quorvane::fuzz::ProfileReader(data, size);
}
#endif
