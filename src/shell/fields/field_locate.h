#pragma once

// LocateField for the Find Field command: one scan that stops at the first
// match, jumping from marker byte to marker byte, with the same answer as
// FieldScanner::LocateField.

#include "shell/fields/field_record.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quorvane {

[[nodiscard]] std::optional<LocatedField> LocateField(std::span<const std::uint8_t> image, std::int32_t id);

} // namespace quorvane
