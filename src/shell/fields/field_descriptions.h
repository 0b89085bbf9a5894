#pragma once

// The descriptions of many fields at once, for the list of every field: each
// as Find Field shows it when its id is typed in decimal, with infos.ini
// read once instead of once per field.

#include "shell/fields/field_list.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// One UTF-8 line per field, empty where infos.ini has none; `iniText` is the
// file's text.
[[nodiscard]] std::vector<std::string> DescribeFields(std::span<const ListedField> fields, std::string_view iniText);

} // namespace quorvane
