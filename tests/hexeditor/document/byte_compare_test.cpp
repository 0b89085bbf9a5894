/*
 * Checks the counting and stepping of the byte comparison against a deliberately simple model.
 * PlainRanges lists the differing ranges offset by offset, StopsInA and ExpectedStep derive from
 * them what a step has to answer, and ExpectSameAsPlain holds CountByteDifferences and
 * FindDifferingRange to that over several chunk sizes and cursors. The pairs it is given come from
 * named generators that share one fixed-seed engine per test. The remaining tests cover
 * hand-written cases, stopping through the progress callback, how much is read, and exceptions
 * from a reader.
 */
#include "hexeditor/document/byte_compare.h"

#include "recording_reader.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::RecordingReader;

// Half-open: end is the first offset past the range, so end - first is its length and a lone byte
// at 5 is {5, 6}.
struct Range {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

// The plainest comparison: every offset of either document on its own. An
// offset differs when its bytes differ or only one document holds it.
std::vector<Range> PlainRanges(const Bytes &a, const Bytes &b)
{
    std::vector<Range> ranges;
    const std::size_t longer = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < longer; ++i) {
        // The size tests come first so that neither vector is indexed past its end. With "ABC"
        // against "AX", offset 1 differs by value and offset 2 because only the first holds it,
        // which gives the one range {1, 3}.
        const bool differs = i >= a.size() || i >= b.size() || a[i] != b[i];
        if (!differs)
            continue;
        const auto at = static_cast<std::int64_t>(i);
        // A difference right behind the last range extends it, so ranges never touch each other.
        // For "ABCDEF" against "AXCDEFGH", offset 1 opens {1, 2}, offset 6 opens {6, 7} and offset
        // 7 stretches that to {6, 8}.
        if (!ranges.empty() && ranges.back().end == at)
            ranges.back().end = at + 1;
        else
            ranges.push_back({at, at + 1});
    }
    return ranges;
}

std::int64_t PlainBytes(const std::vector<Range> &ranges)
{
    std::int64_t bytes = 0;
    // Half-open lengths add up without correction: {1, 2} and {6, 8} make 1 + 2 = 3 bytes.
    for (const Range &r : ranges)
        bytes += r.end - r.first;
    return bytes;
}

// The ranges as places in A: cut at A's end, those beyond it dropped.
std::vector<Range> StopsInA(const std::vector<Range> &ranges, std::int64_t sizeA)
{
    std::vector<Range> stops;
    for (const Range &r : ranges) {
        // A range that starts at or past A's end lies wholly in B's tail and has no place in A.
        // One that starts before it is cut: {5, 8} with 6 bytes in A becomes {5, 6}.
        if (r.first < sizeA)
            stops.push_back({r.first, std::min(r.end, sizeA)});
    }
    return stops;
}

// Find next and previous over the stops, as Find's F3 goes over matches.
std::optional<DifferingRange> ExpectedStep(const std::vector<Range> &stops, std::int64_t size, std::int64_t cursor,
                                           SearchDirection direction)
{
    // Without a stop even a wrapped step has no target, and front() and back() below need at least
    // one element.
    if (size == 0 || stops.empty())
        return std::nullopt;
    const std::int64_t at = cursor;
    const auto take = [](const Range &r, bool wrapped) { return DifferingRange{r.first, r.end, wrapped}; };
    if (direction == SearchDirection::Forward) {
        // Only a range's start counts. With the cursor at 3 inside {2, 5} the step goes on to the
        // next range, and so it does from 2, the first byte itself.
        const auto next = std::ranges::find_if(stops, [&](const Range &r) { return r.first > at; });
        // With no later start the first stop is the answer, marked as wrapped. It may be the very
        // stop the cursor is on, if that is the only one.
        return next != stops.end() ? take(*next, false) : take(stops.front(), true);
    }
    // The stops ascend, so the first fit from the back is the nearest one before the cursor. From
    // 3 inside {2, 5} this is 2, the start of the same range.
    const auto previous = std::find_if(stops.rbegin(), stops.rend(), [&](const Range &r) { return r.first < at; });
    return previous != stops.rend() ? take(*previous, false) : take(stops.back(), true);
}

// Both sides are compared as text, so that a failure prints something like "2 to 5 wrapped". All
// three values go into the text; one left out could differ unnoticed.
std::string StepText(const std::optional<DifferingRange> &step)
{
    if (!step)
        return "nothing";
    return std::to_string(step->first) + " to " + std::to_string(step->end) + (step->wrapped ? " wrapped" : "");
}

// Chunks of 1 put a border between any two bytes, 2, 3 and 7 put borders at varied distances from
// a range's edges, and 64 takes most short documents whole.
constexpr std::size_t kChunks[] = {1, 2, 3, 7, 64};

// Both ways of comparing (the counts, each step from many cursors) against
// the plain comparison, for every chunk size, with every read checked to lie
// inside its document and inside one chunk-sized buffer a side.
void ExpectSameAsPlain(const Bytes &a, const Bytes &b, std::mt19937 &random,
                       std::span<const std::size_t> chunks = kChunks)
{
    const std::vector<Range> ranges = PlainRanges(a, b);
    // Stops are one-sided, being places in A, whereas the ranges hold for both documents alike.
    const std::vector<Range> stops = StopsInA(ranges, std::ssize(a));
    RecordingReader readA(a);
    RecordingReader readB(b);
    const CompareSide sideA{readA.Reader(), readA.Size()};
    const CompareSide sideB{readB.Reader(), readB.Size()};

    for (const std::size_t chunk : chunks) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const CompareOptions options{chunk, {}};
        // The argument is evaluated before this body runs, so the reads of that one call are
        // already on record when they are checked. Clearing them afterwards keeps them out of the
        // next check.
        const auto bounded = [&](auto answer) {
            // The bound is the chunk or the shorter document, whichever is less, as bytes past the
            // shorter end have nothing to be compared with. Chunk 64 with documents of 10 and 30
            // bytes allows 10.
            readA.ExpectBounded(std::min<std::size_t>(chunk, std::min(a.size(), b.size())));
            readB.ExpectBounded(std::min<std::size_t>(chunk, std::min(a.size(), b.size())));
            readA.Clear();
            readB.Clear();
            return answer;
        };
        // Whether an offset differs does not depend on which document comes first, so both orders
        // must give the same count.
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(swapped ? "B against A" : "A against B");
            const auto count = bounded(swapped ? CountByteDifferences(sideB, sideA, options)
                                               : CountByteDifferences(sideA, sideB, options));
            // The count is dereferenced next, so a missing answer has to leave the function here.
            ASSERT_TRUE(count.has_value());
            EXPECT_EQ(count->ranges, std::ssize(ranges));
            EXPECT_EQ(count->bytes, PlainBytes(ranges));
        }

        // Every cursor of a short document; the ends, the stops' edges and
        // a few others of a longer one, and cursors outside it.
        const auto size = std::ssize(a);
        // Cursors just outside the document are legal input. From -1 a forward step can reach a
        // range at offset 0 without wrapping, which no cursor inside the document can do.
        std::vector<std::int64_t> cursors{-1, size};
        if (size <= 24) {
            for (std::int64_t c = 0; c < size; ++c)
                cursors.push_back(c);
        } else {
            cursors.insert(cursors.end(), {0, size - 1});
            // For each of the first four stops this takes the byte before it, its first, its last
            // and the one behind it: {5, 8} gives 4, 5, 7 and 8.
            for (std::size_t i = 0; i < std::min<std::size_t>(stops.size(), 4); ++i)
                cursors.insert(cursors.end(), {stops[i].first - 1, stops[i].first, stops[i].end - 1, stops[i].end});
            // The size is above 24 in this branch, so the interval from 0 to size - 1 is never
            // empty, as the distribution requires.
            std::uniform_int_distribution<std::int64_t> anywhere(0, size - 1);
            for (int i = 0; i < 4; ++i)
                cursors.push_back(anywhere(random));
        }
        for (const std::int64_t cursor : cursors) {
            for (const auto direction : {SearchDirection::Forward, SearchDirection::Backward}) {
                SCOPED_TRACE("cursor " + std::to_string(cursor) +
                             (direction == SearchDirection::Forward ? " forward" : " backward"));
                EXPECT_EQ(StepText(bounded(FindDifferingRange(sideA, sideB, cursor, direction, options))),
                          StepText(ExpectedStep(stops, size, cursor, direction)));
            }
        }
        // An EXPECT failure does not leave the function. Without this the same defect would be
        // reported again for each remaining chunk size.
        if (::testing::Test::HasFailure())
            return;
    }
}

// --- generated pairs ------------------------------------------------------------

// Few values, so that a changed byte may well change back and differing
// runs break up by chance.
std::uint8_t Letter(std::mt19937 &random)
{
    // Four characters stand before the literal's terminating zero, the third being a zero byte
    // itself, so indexes 0 to 3 are in range. The cast makes the last one 255 even where char is
    // signed.
    return static_cast<std::uint8_t>("Aa\x00\xFF"[random() % 4]);
}

Bytes RandomBytes(std::mt19937 &random, std::size_t size)
{
    Bytes bytes(size);
    std::ranges::generate(bytes, [&] { return Letter(random); });
    return bytes;
}

// Mostly short, so that every cursor can be tried; now and then long enough
// for several full chunks of 64.
std::size_t RandomSize(std::mt19937 &random)
{
    // The inner draw picks the limit: 400 one time in four, else 30, so sizes run from 0 to 399 or
    // from 0 to 29. Zero does come up, and generators that need a byte add to the result.
    return random() % (random() % 4 == 0 ? 400 : 30);
}

// A copy of `a` with a few bytes changed.
Bytes Changed(const Bytes &a, std::mt19937 &random, int changes)
{
    Bytes b = a;
    // The empty test also guards the modulo below from a zero divisor. A draw may repeat a place
    // or the old value, so `changes` is an upper limit and the copy can come out equal.
    for (int i = 0; i < changes && !b.empty(); ++i)
        b[random() % b.size()] = Letter(random);
    return b;
}

// Inverts every bit, so the byte is sure to differ from what it was: 0x41 becomes 0xBE. A second
// flip at the same place restores it. Offsets past the end are ignored, which lets callers compute
// places without looking at the size.
void Flip(Bytes &bytes, std::size_t at)
{
    if (at < bytes.size())
        bytes[at] = static_cast<std::uint8_t>(~bytes[at]);
}

// A named way to generate pairs. `make` draws from the engine it is handed, so each call yields a
// new pair; the first of the pair is the document that is stepped through, the second the one it
// is compared with.
struct PairCase {
    std::string name;
    std::function<std::pair<Bytes, Bytes>(std::mt19937 &)> make;
};

const PairCase kPairs[] = {
    {"equal sizes, scattered differences",
     [](auto &r) {
         const Bytes a = RandomBytes(r, RandomSize(r));
         return std::pair{a, Changed(a, r, 1 + static_cast<int>(r() % 6))};
     }},
    {"identical",
     [](auto &r) {
         const Bytes a = RandomBytes(r, RandomSize(r));
         return std::pair{a, a};
     }},
    {"the other longer",
     [](auto &r) {
         const Bytes a = RandomBytes(r, RandomSize(r));
         Bytes b = Changed(a, r, static_cast<int>(r() % 3));
         // One to 20 bytes, so b is longer even when a is empty. A change that fell on a's last
         // byte joins this tail into one range.
         const Bytes tail = RandomBytes(r, 1 + r() % 20);
         b.insert(b.end(), tail.begin(), tail.end());
         return std::pair{a, b};
     }},
    {"the document longer",
     [](auto &r) {
         // At least one byte, because the modulo by a.size() needs a divisor above zero. The
         // resize then leaves 0 to size - 1 bytes, so b is always the shorter.
         const Bytes a = RandomBytes(r, 1 + RandomSize(r));
         Bytes b = Changed(a, r, static_cast<int>(r() % 3));
         b.resize(r() % a.size());
         return std::pair{a, b};
     }},
    {"a range ending where the shorter ends",
     [](auto &r) {
         const Bytes a = RandomBytes(r, 2 + RandomSize(r));
         // Keeps between 1 and size - 1 bytes. For a size of 5 the draw is 0 to 3, so 4 down to 1
         // bytes remain: b has a last byte to flip, and a has a tail behind it that joins the
         // difference.
         Bytes b(a.begin(), a.end() - 1 - static_cast<std::ptrdiff_t>(r() % (a.size() - 1)));
         Flip(b, b.size() - 1);
         // Either order, so that the joined tail belongs now to the document stepped through and
         // now to the other.
         if (r() % 2)
             return std::pair{b, a};
         return std::pair{a, b};
     }},
    {"differences at both ends",
     [](auto &r) {
         const Bytes a = RandomBytes(r, 1 + RandomSize(r));
         Bytes b = a;
         Flip(b, 0);
         // In a document of one byte both flips hit offset 0 and cancel out, which leaves an equal
         // pair.
         Flip(b, b.size() - 1);
         return std::pair{a, b};
     }},
    {"differences at chunk borders",
     [](auto &r) {
         // At least 192 bytes, so that the fixed offsets 63, 64 and 128 below exist.
         const Bytes a = RandomBytes(r, 3 * 64 + r() % 10);
         Bytes b = a;
         // Just before, on and after multiples of each chunk size.
         const std::size_t chunk = kChunks[r() % std::size(kChunks)];
         // Moves on by one to three chunks at a time: chunk 7 goes from 7 to 14, 21 or 28. As `at`
         // starts at 1 or more, at - 1 cannot fall below zero, and at + 1 past the end is ignored
         // by Flip.
         for (std::size_t at = chunk; at < b.size(); at += chunk * (1 + r() % 3)) {
             Flip(b, at - 1 + r() % 3);
         }
         // 63 and 64 lie on either side of the first border of 64-byte chunks, and 128 opens the
         // third chunk. A place the loop already flipped gets its old value back.
         Flip(b, 63);
         Flip(b, 64);
         Flip(b, 128);
         return std::pair{a, b};
     }},
    {"runs longer than a chunk",
     [](auto &r) {
         const Bytes a = RandomBytes(r, 300 + r() % 100);
         Bytes b = a;
         for (int run = 0; run < 2; ++run) {
             const std::size_t from = r() % a.size();
             // The limit is drawn anew at every test of the condition. A run has at least 70 bytes
             // and at most 149 unless the document ends first, and past 70 the chance to go on
             // shrinks with each byte.
             for (std::size_t i = from; i < std::min(a.size(), from + 70 + r() % 80); ++i)
                 Flip(b, i);
         }
         return std::pair{a, b};
     }},
    {"every byte different",
     [](auto &r) {
         Bytes a = RandomBytes(r, RandomSize(r));
         Bytes b = a;
         // No byte equals its own inverse, so a document that is not empty differs in one single
         // range.
         std::ranges::for_each(b, [](std::uint8_t &x) { x = static_cast<std::uint8_t>(~x); });
         return std::pair{a, b};
     }},
    {"unrelated bytes of any sizes",
     [](auto &r) {
         return std::pair{RandomBytes(r, RandomSize(r)), RandomBytes(r, RandomSize(r))};
     }},
    {"one side empty",
     [](auto &r) {
         // The drawn size may be 0, so both sides being empty comes up here as well.
         if (r() % 2)
             return std::pair{Bytes{}, RandomBytes(r, RandomSize(r))};
         return std::pair{RandomBytes(r, RandomSize(r)), Bytes{}};
     }},
};

// GoogleTest finds this overload through the namespace of its argument and prints the name;
// without it a failing parameter would be shown as raw bytes.
void PrintTo(const PairCase &c, std::ostream *out)
{
    *out << c.name;
}

// The plain TESTs of the same name do not clash with this fixture, since the instantiated suite is
// registered with its prefix, as Pairs/ByteCompareTest.
class ByteCompareTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ByteCompareTest, AnswersAsThePlainComparison)
{
    // One engine serves all the rounds: each goes on where the last left off, so the pairs vary
    // within a run.
    std::mt19937 random(20270114);
    for (int round = 0; round < 60; ++round) {
        const auto [a, b] = GetParam().make(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", sizes " + std::to_string(a.size()) + " and " +
                     std::to_string(b.size()));
        ExpectSameAsPlain(a, b, random);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ByteCompareTest, ::testing::ValuesIn(kPairs), testing::CaseNameOf{});

TEST(ByteCompareTest, LongDocumentsAnswerAsThePlainComparisonWithLargeChunks)
{
    // Equal bytes are passed over a block of 4096 at a time and a differing
    // block is looked at a word of 8 at a time: differences on and beside
    // both borders, in chunks that do and do not line up with them.
    std::mt19937 random(7);
    // 20493 bytes: five blocks and 13 more, so the end falls on neither a block border nor a word
    // border.
    const Bytes a = RandomBytes(random, 5 * 4096 + 13);
    Bytes b = a;
    // 7, 8 and 9 form one range across a word border, 4095 and 4096 one across a block border.
    // 8191 and 16383 end a block, 12288 begins one, 8200 begins a block's second word, and 20491
    // lies in the piece behind the last full block.
    for (const std::size_t at : {7, 8, 9, 4095, 4096, 8191, 8200, 12288, 16383, 20491})
        Flip(b, at);
    // 8 and 4096 fit the words and blocks. 100 is twelve words and a half, and 5000 is 625 words
    // but no whole number of blocks.
    const std::size_t chunks[] = {8, 100, 4096, 5000, kCompareChunk};
    ExpectSameAsPlain(a, b, random, chunks);
    Bytes longer = b;
    // Offset 20492 is still equal, so the tail is a range of its own from 20493 to 25493, longer
    // than a block.
    longer.insert(longer.end(), 5000, 'x');
    ExpectSameAsPlain(a, longer, random, chunks);
    ExpectSameAsPlain(longer, a, random, chunks);
}

// --- particular cases -------------------------------------------------------------

Bytes BytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(ByteCompareTest, ATailJoinsTheRangeBeforeItAndIsNoPlaceInTheShorterDocument)
{
    const struct {
        const char *name;
        const char *a;
        const char *b;
        // Ranges first, then bytes. In the first case {2, 3} means the ranges 1 to 2 and 6 to 8,
        // holding 1 + 2 bytes.
        ByteDifferences count;
        std::vector<Range> stops; // forward from the start, in A
    } cases[] = {
        {"differing bytes and a longer other", "ABCDEF", "AXCDEFGH", {2, 3}, {{1, 2}}},
        {"the last common byte differs", "ABCDEF", "ABCDEXGH", {1, 3}, {{5, 6}}},
        {"a longer document", "ABCDEFGH", "ABXDEF", {2, 3}, {{2, 3}, {6, 8}}},
        {"the longer document's tail joins", "ABCDEFGH", "ABCDEX", {1, 3}, {{5, 8}}},
        {"an empty other", "ABC", "", {1, 3}, {{0, 3}}},
        {"an empty document", "", "ABC", {1, 3}, {}},
        {"equal", "ABC", "ABC", {0, 0}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes a = BytesOf(c.a);
        const Bytes b = BytesOf(c.b);
        const CompareSide sideA{MemoryReader(a), std::ssize(a)};
        const CompareSide sideB{MemoryReader(b), std::ssize(b)};
        const auto count = CountByteDifferences(sideA, sideB);
        ASSERT_TRUE(count.has_value());
        EXPECT_EQ(count->ranges, c.count.ranges);
        EXPECT_EQ(count->bytes, c.count.bytes);
        std::vector<Range> stops;
        // Starting at 0 would pass over a range that begins there, because a forward step looks
        // strictly past the cursor; the case with an empty other has such a range.
        std::int64_t cursor = -1;
        for (;;) {
            const auto step = FindDifferingRange(sideA, sideB, cursor, SearchDirection::Forward);
            // In a document with stops the walk never runs dry, it wraps. The first wrapped answer
            // would repeat a stop already listed, so it ends the loop.
            if (!step || step->wrapped)
                break;
            stops.push_back({step->first, step->end});
            cursor = step->first;
        }
        // The loop below indexes both lists by the same number, so their lengths have to agree
        // first.
        ASSERT_EQ(stops.size(), c.stops.size());
        for (std::size_t i = 0; i < stops.size(); ++i) {
            EXPECT_EQ(stops[i].first, c.stops[i].first) << i;
            EXPECT_EQ(stops[i].end, c.stops[i].end) << i;
        }
    }
}

// --- progress and reading -----------------------------------------------------------

struct NamedWork {
    const char *name;
    // True when the call returned a value at all. This brings the count and the steps, which
    // return different types, under one check.
    std::function<bool(const CompareSide &, const CompareSide &, const CompareOptions &)> answered;
};

const NamedWork kWork[] = {
    {"count", [](auto &a, auto &b, auto &o) { return CountByteDifferences(a, b, o).has_value(); }},
    {"step forward",
     [](auto &a, auto &b, auto &o) {
         return FindDifferingRange(a, b, a.size / 2, SearchDirection::Forward, o).has_value();
     }},
    {"step backward",
     [](auto &a, auto &b, auto &o) {
         return FindDifferingRange(a, b, a.size / 2, SearchDirection::Backward, o).has_value();
     }},
};

TEST(ByteCompareProgressTest, AStopAnswersNothingAndReadsNoFurther)
{
    // One difference, which each step reaches only in its fourth chunk of 10
    // (forward from 50 at 85, backward at 15).
    const Bytes a(100, 'x');
    Bytes b = a;
    b[85] = 'y';
    b[15] = 'y';
    for (const auto &work : kWork) {
        SCOPED_TRACE(work.name);
        RecordingReader readA(a);
        RecordingReader readB(b);
        int calls = 0;
        // The callback agrees to the first report and declines the second, so two chunks of each
        // side have been read when the work ends.
        const CompareOptions options{10, [&](std::int64_t, std::int64_t) { return ++calls < 2; }};
        EXPECT_FALSE(work.answered({readA.Reader(), 100}, {readB.Reader(), 100}, options));
        EXPECT_EQ(calls, 2);
        // The one-byte look before a forward step aside, two chunks a side.
        const auto chunks = std::ranges::count_if(readA.Requests(), [](const auto &r) { return r.count == 10; });
        EXPECT_EQ(chunks, 2);
        // The sides are read in step, so a stop leaves neither of them a request ahead.
        EXPECT_EQ(readA.Requests().size(), readB.Requests().size());
        // Let be, each of them answers.
        EXPECT_TRUE(work.answered({MemoryReader(a), 100}, {MemoryReader(b), 100}, {10, {}}));
    }
}

TEST(ByteCompareProgressTest, TheCountReadsEachCommonByteOnceAndReportsUpToTheTotal)
{
    // 95 bytes in common and 25 more in b. With chunks of 8 the last common one is short: 11 * 8 =
    // 88 leaves 7.
    const Bytes a(95, 'x');
    const Bytes b(120, 'x');
    RecordingReader readA(a);
    RecordingReader readB(b);
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    const CompareOptions options{8, [&](std::int64_t done, std::int64_t total) {
                                     reports.emplace_back(done, total);
                                     return true;
                                 }};
    const auto count = CountByteDifferences({readA.Reader(), 95}, {readB.Reader(), 120}, options);
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(count->bytes, 25);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(std::int64_t{95}, std::int64_t{95}));
    // Pairs are ordered by `done` first, so a sorted list means that progress never went back.
    EXPECT_TRUE(std::ranges::is_sorted(reports));
    for (const RecordingReader *reader : {&readA, &readB}) {
        std::size_t read = 0;
        for (const auto &r : reader->Requests())
            read += r.count;
        // 95 on both sides: the 25 bytes that only b holds are counted from the sizes, without a
        // read.
        EXPECT_EQ(read, 95u);
    }
}

TEST(ByteCompareReadingTest, AReaderFailurePassesThrough)
{
    const Bytes bytes(10, 'x');
    const ByteReader failing = [](std::uint8_t *, std::int64_t, std::size_t) { throw std::runtime_error("disk gone"); };
    for (const auto &work : kWork) {
        SCOPED_TRACE(work.name);
        // The failing reader takes each side in turn, since an exception from either has to come
        // out instead of a missing answer.
        EXPECT_THROW((void)work.answered({failing, 10}, {MemoryReader(bytes), 10}, {}), std::runtime_error);
        EXPECT_THROW((void)work.answered({MemoryReader(bytes), 10}, {failing, 10}, {}), std::runtime_error);
    }
}

} // namespace
} // namespace quorvane
