#pragma once

// A reader over a document in memory that keeps every request, so that tests
// of the chunked readers (search, comparison) can see where they read and
// into how much memory.

#include "hexeditor/document/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace quorvane::testing {

class RecordingReader {
public:
    struct Request {
        const std::uint8_t *buffer;
        std::int64_t pos;
        std::size_t count;
    };

    explicit RecordingReader(const std::vector<std::uint8_t> &document) : m_document(document) {}

    [[nodiscard]] ByteReader Reader()
    {
        return [this](std::uint8_t *buffer, std::int64_t pos, std::size_t count) {
            m_requests.push_back({buffer, pos, count});
            if (pos < 0 || count == 0 || pos + static_cast<std::int64_t>(count) > Size())
                throw std::out_of_range("read outside the document");
            std::copy_n(m_document.begin() + pos, count, buffer);
        };
    }

    [[nodiscard]] std::int64_t Size() const { return static_cast<std::int64_t>(m_document.size()); }
    [[nodiscard]] const std::vector<Request> &Requests() const { return m_requests; }
    void Clear() { m_requests.clear(); }

    // Every request fell inside the document and, all together, inside one
    // buffer of `capacity` bytes.
    void ExpectBounded(std::size_t capacity) const
    {
        if (m_requests.empty())
            return;
        const auto *low = std::ranges::min(m_requests, {}, &Request::buffer).buffer;
        for (const auto &r : m_requests) {
            EXPECT_GE(r.pos, 0);
            EXPECT_GT(r.count, 0u);
            EXPECT_LE(r.pos + static_cast<std::int64_t>(r.count), Size()) << "read at " << r.pos;
            EXPECT_LE(static_cast<std::size_t>(r.buffer - low) + r.count, capacity) << "read at " << r.pos;
        }
    }

private:
    const std::vector<std::uint8_t> &m_document;
    std::vector<Request> m_requests;
};

} // namespace quorvane::testing
