#pragma once

// Field descriptions come from infos.ini files written on Windows, often in
// the Cyrillic code page Windows-1251, sometimes in UTF-8. The core keeps
// their bytes; these turn them into UTF-8 where they are shown.

#include <string>
#include <string_view>

namespace quorvane {

// Valid UTF-8 stays as it is; anything else is read as Windows-1251.
[[nodiscard]] std::string DecodeDescription(std::string_view raw);

} // namespace quorvane
