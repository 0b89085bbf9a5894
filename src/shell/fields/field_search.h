#pragma once

// The three searches for a field record. Two implementations answer them
// identically: FieldScanner scans byte by byte as the reference, FieldIndex
// answers from one pass over the image.
//
//                       first header offset  last           bytes compared
//   LocateField         0                    ImageSize - 5  3, or 4 for field 0
//   SearchField         1                    ImageSize - 5  3
//   SearchFieldZero     1                    ImageSize - 5  4 (00 00 40 08)
// The lowest matching offset wins in all three.

#include "shell/fields/field_record.h"

#include <cstdint>
#include <optional>

namespace quorvane {

class FieldSearch {
public:
    virtual ~FieldSearch() = default;

    // The first record for a field number, of which only the low 14 bits
    // count; a number whose low 14 bits are 0 asks for field 0.
    [[nodiscard]] virtual std::optional<LocatedField> LocateField(std::int32_t id) const = 0;
    // The data length (1 to 256) of the first record with this id, setting
    // DataOffset; 0 with DataOffset untouched when there is none.
    [[nodiscard]] virtual int SearchField(std::uint16_t id, std::int32_t &DataOffset) const = 0;
    // 9 and DataOffset for the first field-0 record, or 0.
    [[nodiscard]] virtual int SearchFieldZero(std::int32_t &DataOffset) const = 0;
};

} // namespace quorvane
