#pragma once

// What a reader read from a file, kept small: for each read its place,
// length and a hash of its bytes, so that the file can be read once more
// and told to still hold them, whatever its size (a few bytes for each
// mebibyte read). It is the second read that stands in for a read lease
// where none can be had (shell/fields/image_file.h): a write under way
// during the first read has moved on by the second.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvane::cli {

class ReadDigest {
public:
    // `bytes` were read at `pos`.
    void Add(std::span<const std::uint8_t> bytes, std::int64_t pos);
    // Every read added, read again from `fd`, gives the same bytes; false
    // when one differs or cannot be read.
    [[nodiscard]] bool StillHeldBy(int fd) const;

private:
    struct Read {
        std::int64_t pos;
        std::size_t count;
        std::size_t hash;
    };
    std::vector<Read> m_reads;
};

} // namespace quorvane::cli
