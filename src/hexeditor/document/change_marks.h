#pragma once

// The change marks FModifiedBytes: one bit per document byte, set when the
// byte was overwritten. Behaves as a growable bit set (setting a bit beyond
// the end grows it with clear bits; reading beyond it gives false), but
// keeps only the pages that hold a set bit: one byte typed at the end of a
// 1.5 GiB document costs one page, not a bit for every byte before it.

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace quorvane {

class ChangeMarks {
public:
    // Bits per page: 8 KiB of memory covering 64 Ki document bytes.
    static constexpr std::int32_t kPageBits = 65536;

    // The bit set's length: one past the highest bit ever set, unless cut.
    [[nodiscard]] std::int32_t Size() const { return m_size; }
    [[nodiscard]] bool Test(std::int32_t pos) const;
    // Sets bit pos, growing the set to pos + 1 bits when it is shorter.
    void Set(std::int32_t pos);
    // Clears bit pos; the set keeps its length.
    void Reset(std::int32_t pos);
    // Cuts the set to count bits when it is longer.
    void CutTo(std::int32_t count);
    // The set bits from pos on, in order: what a cut at pos would lose.
    [[nodiscard]] std::vector<std::int32_t> SetFrom(std::int32_t pos) const;
    // Cuts the set at pos and sets the given bits beyond it again.
    void RestoreFrom(std::int32_t pos, const std::vector<std::int32_t> &positions);
    // The set bits from `from` up to `to` (excluded), in order.
    [[nodiscard]] std::vector<std::int32_t> SetIn(std::int32_t from, std::int32_t to) const;
    // Clears the bits from `from` up to `to` (excluded) and sets the given
    // ones among them again; the set keeps its length unless one of those
    // lies beyond it.
    void RestoreIn(std::int32_t from, std::int32_t to, const std::vector<std::int32_t> &positions);
    void Clear();
    // Pages held, for measuring.
    [[nodiscard]] std::size_t PageCount() const { return m_pages.size(); }

private:
    using Page = std::bitset<kPageBits>;
    std::map<std::int32_t, std::unique_ptr<Page>> m_pages;
    std::int32_t m_size = 0;
};

} // namespace quorvane
