#pragma once

// Finding bytes in a document that may be larger than memory: the search
// reads it in bounded chunks through a reader, each chunk overlapping the
// next by the pattern's length less one, so a match across a chunk border is
// found once and memory stays at one chunk whatever the document's size.
// Within a chunk the PatternScanner finds the matches, at a bounded cost a
// byte for every pattern the parsers accept.

#include "hexeditor/document/byte_pattern.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace quorvane {

// Reads `count` bytes at `pos` into `buffer`; the search never asks for
// bytes at or past the size it was given. May throw; the search lets it pass.
using ByteReader = std::function<void(std::uint8_t *buffer, std::int64_t pos, std::size_t count)>;

// Called after each chunk with the bytes searched so far and the bytes to
// search in all; false stops the search, which then finds nothing.
using SearchProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

inline constexpr std::size_t kSearchChunk = std::size_t{1} << 20;

struct SearchRange {
    // Matches that start at `from` up to `to` - 1 are looked at; a match
    // must end inside the document.
    std::int64_t from = 0;
    std::int64_t to = 0;
};

struct SearchOptions {
    // Bytes read at once, the overlap aside; at least 1.
    std::size_t chunk = kSearchChunk;
    SearchProgress progress;
};

// The lowest match start in the range, or nothing.
[[nodiscard]] std::optional<std::int64_t> FindFirst(const ByteReader &read, std::int64_t size,
                                                    const BytePattern &pattern, SearchRange range,
                                                    const SearchOptions &options = {});
// The highest match start in the range, or nothing.
[[nodiscard]] std::optional<std::int64_t> FindLast(const ByteReader &read, std::int64_t size,
                                                   const BytePattern &pattern, SearchRange range,
                                                   const SearchOptions &options = {});

enum class SearchDirection { Forward, Backward };

struct SearchHit {
    std::int64_t offset = 0;
    // The search passed an end of the document and went on from the other.
    bool wrapped = false;
};

// Find next and Find previous from the cursor. Forward: the first match
// starting after the cursor, else (wrapped) the first from the document's
// start up to and including the cursor. Backward: the last match starting
// before the cursor, else (wrapped) the last from the end down to and
// including the cursor. Each byte is searched at most once.
[[nodiscard]] std::optional<SearchHit> FindFromCursor(const ByteReader &read, std::int64_t size,
                                                      const BytePattern &pattern, std::int64_t cursor,
                                                      SearchDirection direction, const SearchOptions &options = {});

// Every match start in the whole document, ascending; overlapping matches
// count, each start once.
[[nodiscard]] std::vector<std::int64_t> FindAll(const ByteReader &read, std::int64_t size, const BytePattern &pattern,
                                                 const SearchOptions &options = {});

// The same one at a time, for callers that pass matches on rather than keep
// them all: `found` gets each start, ascending, and false from it ends the
// search. False when the progress stopped the search.
using MatchSink = std::function<bool(std::int64_t offset)>;
bool ForEachMatch(const ByteReader &read, std::int64_t size, const BytePattern &pattern, const MatchSink &found,
                  const SearchOptions &options = {});

// A reader over bytes already in memory.
[[nodiscard]] ByteReader MemoryReader(std::span<const std::uint8_t> bytes);

} // namespace quorvane
