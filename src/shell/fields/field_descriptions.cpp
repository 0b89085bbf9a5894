/*
 * Builds one ProfileSection from the ini text and looks up each field's decimal id in it, so the
 * lines keep the order of the fields; an id without a value passes an empty string to
 * DescriptionLine.
 */
#include "shell/fields/field_descriptions.h"

#include "shell/fields/field_report.h"
#include "shell/fields/profile_reader.h"

#include <algorithm>
#include <iterator>

namespace quorvane {

std::vector<std::string> DescribeFields(std::span<const ListedField> fields, std::string_view iniText)
{
    const ProfileSection section(iniText, kInfosSection);
    std::vector<std::string> lines;
    lines.reserve(fields.size());
    std::ranges::transform(fields, std::back_inserter(lines), [&](const ListedField &field) {
        return DescriptionLine(section.Value(std::to_string(field.id)).value_or(std::string()));
    });
    return lines;
}

} // namespace quorvane
