#pragma once

// Comparing two documents byte by byte, each of them possibly larger than
// memory: both are read in bounded chunks through readers, so memory stays
// at two chunks whatever their sizes, and neither is ever held whole.
//
// The differing bytes are the offsets below both sizes whose bytes differ,
// and every offset that only the longer of the two holds: a byte present in
// one document only differs from the nothing in the other. A differing
// range is a maximal run of differing offsets, so a longer document's tail
// joins a range that ends where the shorter one ends.
//
// Stepping from range to range happens in A, the document a user looks at:
// its ranges are those above cut to A's own offsets, and a tail that only B
// holds is no place in A. Nothing is kept between calls; each step reads
// the bytes as they are then.

#include "hexeditor/document/byte_search.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvane {

struct CompareSide {
    // Never asked for bytes at or past `size`.
    ByteReader read;
    std::int64_t size = 0;
};

inline constexpr std::size_t kCompareChunk = std::size_t{1} << 20;

struct CompareOptions {
    // Bytes read from each side at once; at least 1.
    std::size_t chunk = kCompareChunk;
    // Called after each chunk; false stops the work, which then answers
    // nothing.
    SearchProgress progress;
};

struct ByteDifferences {
    std::int64_t ranges = 0;
    std::int64_t bytes = 0;
};

// How many differing ranges and bytes A and B have; nothing when stopped.
[[nodiscard]] std::optional<ByteDifferences> CountByteDifferences(const CompareSide &a, const CompareSide &b,
                                                                  const CompareOptions &options = {});

struct DifferingRange {
    // Offsets first to end - 1 of A.
    std::int64_t first = 0;
    std::int64_t end = 0;
    // The step passed an end of A and went on from the other.
    bool wrapped = false;
};

// The next or previous differing range of A from the cursor, as Find next
// and Find previous go from match to match. Forward: the first range that
// starts after the cursor, else (wrapped) the first from A's start, which
// may be the one holding the cursor. Backward: the last range that starts
// before the cursor, else (wrapped) the last from A's end down to the
// cursor. Nothing when A holds no differing byte or when stopped.
[[nodiscard]] std::optional<DifferingRange> FindDifferingRange(const CompareSide &a, const CompareSide &b,
                                                               std::int64_t cursor, SearchDirection direction,
                                                               const CompareOptions &options = {});

} // namespace quorvane
