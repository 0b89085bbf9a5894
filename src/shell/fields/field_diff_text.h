#pragma once

// The field differences of two images as text, one line per field, as
// quorvane-cli diff prints them and the window's comparison copies them:
//   "251 differs in address, data: A ADDR 1238 LEN 03 DATA 0A1B2C; B ADDR 1240 LEN 03 DATA 0A1B2D"
//   "7 only in A: ADDR 0100 LEN 02 DATA 1122"
// A is the first image, B the second; data shows the bytes inside each image.

#include "shell/fields/field_diff.h"

#include <cstdint>
#include <span>
#include <string>

namespace quorvane {

// What a field held by both differs in: "address", "length", "data", joined
// by ", "; empty for a field that only one of them holds.
[[nodiscard]] std::string DifferingParts(const FieldDifference &difference);

// One image's side of a line: "ADDR 1238 LEN 03 DATA 0A1B2C".
[[nodiscard]] std::string FieldSideText(std::span<const std::uint8_t> image, const ListedField &field);

[[nodiscard]] std::string FieldDifferenceLine(const FieldDifference &difference, std::span<const std::uint8_t> a,
                                              std::span<const std::uint8_t> b);

} // namespace quorvane
