#pragma once

// Finds the match starts of a pattern inside one buffer, which holds the
// pattern's whole length behind every start it is asked about.
//
// Quick tests first: memmem on the longest run of positions that accept one
// value each or, without such a run, vector tests of the narrowest positions.
// Each start they let through is then checked position by position, which
// costs up to the pattern's length. Where those checks come to more than
// kChecksPerByte compares a byte (a long pattern over a run of one value,
// where every start gets through), the rest of the buffer goes through a
// ShiftAndMatcher instead, whose cost a byte is bounded by the pattern's
// length over 64 whatever the bytes: a scan of n bytes never costs more than
// about n times (kChecksPerByte + length / 64) steps.

#include "hexeditor/document/byte_pattern.h"
#include "hexeditor/document/shift_and_matcher.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quorvane {

// How a scanner goes about it; anything but Adaptive is for tests, which
// compare each way with a plain scan.
enum class ScanMethod { Adaptive, CheckEachCandidate, BitParallel };

inline constexpr std::size_t kChecksPerByte = 8;

class PatternScanner {
public:
    explicit PatternScanner(const BytePattern &pattern, ScanMethod method = ScanMethod::Adaptive);
    ~PatternScanner();
    PatternScanner(const PatternScanner &) = delete;
    PatternScanner &operator=(const PatternScanner &) = delete;

    // Calls `hit` with each match start in [lo, hi) of `buffer`, ascending,
    // until it returns false.
    template <typename Hit>
    void Scan(const std::uint8_t *buffer, std::size_t lo, std::size_t hi, Hit &&hit)
    {
        Pass pass = Begin(buffer, lo, hi);
        // A batch at a time: in a run of one value, where every start
        // matches, a call for each would cost more than finding it.
        std::array<std::size_t, 64> batch;
        for (;;) {
            const std::size_t count = Collect(pass, batch);
            for (std::size_t i = 0; i < count; ++i)
                if (!hit(batch[i]))
                    return;
            if (count < batch.size())
                return;
        }
    }
    // The lowest match start in [lo, hi), or hi.
    [[nodiscard]] std::size_t First(const std::uint8_t *buffer, std::size_t lo, std::size_t hi);
    // The highest match start in [lo, hi), or hi.
    [[nodiscard]] std::size_t Last(const std::uint8_t *buffer, std::size_t lo, std::size_t hi);

private:
    enum class Kind { Never, Anything, Anchor, Position };

    // One scan of [lo, hi): where it stands and what its checks have cost.
    struct Pass {
        const std::uint8_t *buffer = nullptr;
        std::size_t lo = 0;
        std::size_t hi = 0;
        std::size_t at = 0;        // the next start to decide on
        std::size_t blockEnd = 0;  // starts before it passed the vector tests
        bool anchorBefore = false; // the anchor lies at the start before `at`
        std::size_t spent = 0;     // compares so far
        bool bitParallel = false;
        std::size_t fed = 0; // the next byte for the matcher
    };

    [[nodiscard]] Pass Begin(const std::uint8_t *buffer, std::size_t lo, std::size_t hi);
    // Fills `out` with the next match starts from pass.at on, ascending,
    // and moves pass.at past them; fewer than out.size() once the pass is
    // done.
    [[nodiscard]] std::size_t Collect(Pass &pass, std::span<std::size_t> out);
    // Each way adds to out[count...] until it is full, the pass is done or
    // (the quick tests) the checks cost too much, and returns the new count.
    [[nodiscard]] std::size_t CollectByAnchor(Pass &pass, std::span<std::size_t> out, std::size_t count) const;
    [[nodiscard]] std::size_t CollectByPosition(Pass &pass, std::span<std::size_t> out, std::size_t count) const;
    [[nodiscard]] std::size_t CollectBitParallel(Pass &pass, std::span<std::size_t> out, std::size_t count);
    // True once `spent` compares are more than their share of the starts
    // from `lo` to `at`: the pass then goes on bit-parallel from `at`.
    [[nodiscard]] bool OverBudget(std::size_t lo, std::size_t at, std::size_t spent) const;
    // The positions to check at `start`, narrowest first; adds the compares
    // made to `spent`.
    [[nodiscard]] bool RestMatches(const std::uint8_t *start, std::size_t &spent) const;

    // Up to two narrowest positions, tested on blocks of starts at once.
    static constexpr std::size_t kLanes = 16;
    static constexpr std::size_t kFilterValues = 4;
    using Lanes = std::uint8_t __attribute__((vector_size(kLanes)));
    struct Filter {
        std::size_t position = 0;
        std::size_t count = 0;
        std::array<std::uint8_t, kFilterValues> values{};
    };
    void ChooseFilters();
    [[nodiscard]] Lanes Passing(const std::uint8_t *start) const;
    template <std::size_t blocks>
    [[nodiscard]] bool BlocksMayMatch(const std::uint8_t *start) const;

    const BytePattern &m_pattern;
    ScanMethod m_method;
    Kind m_kind = Kind::Never;
    // The longest run of positions that accept exactly one value.
    std::size_t m_anchorStart = 0;
    std::vector<std::uint8_t> m_anchor;
    bool m_anchorOneValue = false; // 00 00 00, FF FF FF FF
    // The narrowest position, which the vector tests walk on.
    std::size_t m_position = 0;
    std::array<bool, 256> m_accepts{};
    std::array<Filter, 2> m_filters{};
    std::size_t m_filterCount = 0;
    // Positions the quick tests leave unchecked and that do not take every
    // byte, narrowest first.
    std::vector<std::size_t> m_checks;
    // The compares the checks may spend before their share a byte counts;
    // without end unless Adaptive.
    std::size_t m_checksAhead = 0;
    // Made when first needed: most scans never need it.
    std::unique_ptr<ShiftAndMatcher> m_matcher;
};

} // namespace quorvane
