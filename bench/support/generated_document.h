#pragma once
// Large benchmark documents, made in the store a 1 MiB piece at a time so
// that setting one up never holds it in memory.

#include "hexeditor/document/document_store.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quorvane::bench {

// Appends `size` bytes, the byte at document offset o being byteAt(o).
template <typename ByteAt>
void AppendGenerated(DocumentStore &store, std::int32_t size, ByteAt byteAt)
{
    std::vector<std::uint8_t> piece;
    for (std::int32_t done = 0; done < size;) {
        piece.resize(static_cast<std::size_t>(std::min<std::int32_t>(size - done, 1 << 20)));
        for (std::size_t i = 0; i < piece.size(); ++i)
            piece[i] = byteAt(static_cast<std::int64_t>(done) + static_cast<std::int64_t>(i));
        store.InvalidateCache();
        store.InternalAppendBuffer(piece.data(), static_cast<std::int32_t>(piece.size()));
        done += static_cast<std::int32_t>(piece.size());
    }
}

// The usual filler: every byte differs from its neighbours.
inline void AppendGenerated(DocumentStore &store, std::int32_t size)
{
    AppendGenerated(store, size, [](std::int64_t offset) { return static_cast<std::uint8_t>(offset * 31); });
}

} // namespace quorvane::bench
