#pragma once
// Every fuzz target of the project. Each takes one input and throws
// PropertyFailure when a property breaks.
#include <cstddef>
#include <cstdint>

namespace quorvane::fuzz {

int NumberText(const std::uint8_t *data, std::size_t size);
int ProfileReader(const std::uint8_t *data, std::size_t size);
int FieldIndex(const std::uint8_t *data, std::size_t size);
int DocumentEdits(const std::uint8_t *data, std::size_t size);

} // namespace quorvane::fuzz
