/*
 * Checks the searches of a document, and the scanner beneath them, against a plain scan.
 * PlainStarts lists every match start, and FirstIn, LastIn and ExpectedFromCursor derive the
 * expected answers from that list. ExpectSameAsPlainScan runs the searches for several chunk sizes
 * through a RecordingReader, which also checks how much each of them reads at once. Generated
 * documents and pattern shapes feed this comparison and a second one that forces each method of
 * PatternScanner. Further tests cover overlaps, wrapping, early stops, progress totals, bytes read
 * and reader exceptions.
 */
#include "hexeditor/document/byte_search.h"
#include "hexeditor/document/pattern_scanner.h"

#include "recording_reader.h"
#include "support/case_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::RecordingReader;
using Sets = std::vector<ByteSet>;

Bytes BytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

ByteSet Only(std::initializer_list<int> values)
{
    // Starts out accepting nothing, so a call with no values would give a position that can never
    // match.
    ByteSet set;
    for (const int v : values)
        set.set(static_cast<std::size_t>(v));
    return set;
}

ByteSet Any()
{
    return ByteSet().set();
}

Sets Exact(std::string_view text)
{
    Sets sets;
    // Going through unsigned char keeps bytes above 0x7F positive. Where char is signed, 0xFF
    // would otherwise arrive as -1 and index far outside the set.
    for (const char ch : text)
        sets.push_back(Only({static_cast<unsigned char>(ch)}));
    return sets;
}

// Every match start by the plainest means: std::search at each place.
std::vector<std::int64_t> PlainStarts(const Bytes &document, const Sets &pattern)
{
    std::vector<std::int64_t> starts;
    // std::search passes the document's element first and the pattern's second, so the parameters
    // have to keep this order.
    const auto accepts = [](std::uint8_t b, const ByteSet &set) { return set[b]; };
    // Moves on by one from each hit, not by the pattern's length, so that overlapping matches are
    // listed: AAA in AAAAA gives 0, 1 and 2. The break comes before the increment could step past
    // the end.
    for (auto from = document.begin();; ++from) {
        // std::search finds an empty pattern at every place, whereas the searches find nothing for
        // one. The generated shapes therefore have at least one position, and the empty pattern is
        // tested on its own.
        from = std::search(from, document.end(), pattern.begin(), pattern.end(), accepts);
        if (from == document.end())
            break;
        starts.push_back(from - document.begin());
    }
    return starts;
}

// The half-open range limits where a match starts, not where it ends. The starts ascend, so the
// first fit is the lowest, and a range with `from` at or past `to` holds none.
std::optional<std::int64_t> FirstIn(const std::vector<std::int64_t> &starts, std::int64_t from, std::int64_t to)
{
    const auto hit = std::ranges::find_if(starts, [&](std::int64_t p) { return p >= from && p < to; });
    return hit == starts.end() ? std::nullopt : std::optional(*hit);
}

// Takes the same bounds and walks from the back, so the first fit is the highest: of the starts 0,
// 4 and 8 the range 0 to 8 gives 4, because 8 itself is excluded.
std::optional<std::int64_t> LastIn(const std::vector<std::int64_t> &starts, std::int64_t from, std::int64_t to)
{
    const auto hit = std::find_if(starts.rbegin(), starts.rend(), [&](std::int64_t p) { return p >= from && p < to; });
    return hit == starts.rend() ? std::nullopt : std::optional(*hit);
}

std::optional<SearchHit> ExpectedFromCursor(const std::vector<std::int64_t> &starts, std::int64_t size,
                                            std::int64_t cursor, SearchDirection direction)
{
    if (direction == SearchDirection::Forward) {
        // The first leg begins strictly past the cursor and the second runs from 0 up to and
        // including it. Together they cover every start once, and a match at the cursor comes
        // last, as a wrapped one.
        if (const auto p = FirstIn(starts, cursor + 1, size))
            return SearchHit{*p, false};
        if (const auto p = FirstIn(starts, 0, cursor + 1))
            return SearchHit{*p, true};
        return std::nullopt;
    }
    // The mirror image: first the starts below the cursor, then from the end down to the cursor
    // itself. For "AB" in "xxABxx" with the cursor at 2, the range 0 to 2 is empty and 2 to 6
    // gives 2, wrapped.
    if (const auto p = LastIn(starts, 0, cursor))
        return SearchHit{*p, false};
    if (const auto p = LastIn(starts, cursor, size))
        return SearchHit{*p, true};
    return std::nullopt;
}

// Joins the offset and the wrap mark in one text, so that a single comparison covers both and a
// failure reads like "8 wrapped".
std::string HitText(const std::optional<SearchHit> &hit)
{
    if (!hit)
        return "nothing";
    return std::to_string(hit->offset) + (hit->wrapped ? " wrapped" : "");
}

// A chunk counts match starts here, and the bytes a match needs behind its start come on top. With
// the small sizes a pattern is often longer than the chunk, so matches cross one or more borders.
constexpr std::size_t kChunks[] = {1, 2, 3, 7, 64};

// Every search of the document against the plain scan, for each chunk size.
void ExpectSameAsPlainScan(const Bytes &document, const Sets &sets, std::mt19937 &random)
{
    const BytePattern pattern(sets);
    const std::vector<std::int64_t> starts = PlainStarts(document, sets);
    const auto size = static_cast<std::int64_t>(document.size());
    RecordingReader recorder(document);
    const ByteReader read = recorder.Reader();

    for (const std::size_t chunk : kChunks) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const SearchOptions options{chunk, {}};
        // Checks the reads of the search whose answer it is given.
        const auto bounded = [&](auto answer) {
            // The last start of a chunk needs the rest of the pattern behind it, which is one byte
            // less than the pattern's length. Chunk 7 with a pattern of 5 allows 7 + 4 = 11 bytes.
            recorder.ExpectBounded(chunk + sets.size() - 1);
            recorder.Clear();
            return answer;
        };
        // The narrower searches below would mostly repeat the failure of a wrong full list, so
        // this one leaves at once.
        ASSERT_EQ(bounded(FindAll(read, size, pattern, options)), starts);
        // Passed on one by one, the matches stop where the receiver says.
        std::vector<std::int64_t> firstTwo;
        // A receiver that declines further matches ends the pass, yet the pass still counts as
        // finished.
        const bool finished = ForEachMatch(
            read, size, pattern,
            [&](std::int64_t offset) {
                firstTwo.push_back(offset);
                // Agrees to go on after the first match and declines after the second.
                return firstTwo.size() < 2;
            },
            options);
        EXPECT_TRUE(finished);
        // The search itself has already run above. Its collected list goes through `bounded` only
        // so that its reads are checked and cleared like the others.
        EXPECT_EQ(bounded(firstTwo),
                  std::vector<std::int64_t>(starts.begin(),
                                            starts.begin() + std::min<std::ptrdiff_t>(2, std::ssize(starts))));
        EXPECT_EQ(bounded(FindFirst(read, size, pattern, {0, size}, options)), FirstIn(starts, 0, size));
        EXPECT_EQ(bounded(FindLast(read, size, pattern, {0, size}, options)), LastIn(starts, 0, size));

        // Bounds reach two places outside the document on either side, and `from` may exceed `to`.
        // Such reversed ranges hold no start, and the searches have to say so too.
        std::uniform_int_distribution<std::int64_t> bound(-2, size + 2);
        for (int i = 0; i < 6; ++i) {
            const std::int64_t from = bound(random);
            const std::int64_t to = bound(random);
            SCOPED_TRACE("range " + std::to_string(from) + " to " + std::to_string(to));
            EXPECT_EQ(bounded(FindFirst(read, size, pattern, {from, to}, options)), FirstIn(starts, from, to));
            EXPECT_EQ(bounded(FindLast(read, size, pattern, {from, to}, options)), LastIn(starts, from, to));
        }

        // Every cursor of a short document; the ends, the matches and a few
        // others of a longer one.
        std::vector<std::int64_t> cursors;
        // Unlike the ranges, cursors stay inside the document here, so an empty document gets
        // none.
        if (size <= 24) {
            for (std::int64_t c = 0; c < size; ++c)
                cursors.push_back(c);
        } else {
            cursors = {0, size - 1};
            // Adds at most the first four match starts, where a step has to leave the match under
            // the cursor.
            cursors.insert(cursors.end(), starts.begin(),
                           starts.begin() + std::min<std::ptrdiff_t>(4, std::ssize(starts)));
            std::uniform_int_distribution<std::int64_t> anywhere(0, size - 1);
            for (int i = 0; i < 4; ++i)
                cursors.push_back(anywhere(random));
        }
        for (const std::int64_t cursor : cursors) {
            for (const auto direction : {SearchDirection::Forward, SearchDirection::Backward}) {
                SCOPED_TRACE("cursor " + std::to_string(cursor) +
                             (direction == SearchDirection::Forward ? " forward" : " backward"));
                EXPECT_EQ(HitText(bounded(FindFromCursor(read, size, pattern, cursor, direction, options))),
                          HitText(ExpectedFromCursor(starts, size, cursor, direction)));
            }
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

// --- generated documents and patterns ---------------------------------------

// Few distinct values, so that short patterns match often and matches overlap.
constexpr std::uint8_t kAlphabet[] = {'A', 'a', 0x00, 0xFF};

std::uint8_t Letter(std::mt19937 &random)
{
    return kAlphabet[random() % std::size(kAlphabet)];
}

// Mostly short, so that every cursor can be tried; now and then long enough
// for several full chunks of 64.
Bytes RandomDocument(std::mt19937 &random)
{
    // Sizes run from 0 to 119 three times out of four and from 0 to 399 otherwise. Empty documents
    // come up, so shapes that cut their pattern out of the document have to provide for them.
    Bytes document(random() % (random() % 4 == 0 ? 400 : 120));
    std::ranges::generate(document, [&] { return Letter(random); });
    return document;
}

// A position that accepts two values but is not a single one.
ByteSet CasePair(std::mt19937 &random)
{
    const std::uint8_t a = Letter(random);
    std::uint8_t b = Letter(random);
    // Redraws until the two values differ. This ends because the alphabet has four distinct
    // values; with only one it would loop for ever. The pair can be any two of them, not just a
    // letter in both cases.
    while (b == a)
        b = Letter(random);
    return Only({a, b});
}

ByteSet AnySet(std::mt19937 &random)
{
    // Draws 3 and 4 both fall to the default, so a single value comes up twice as often as each of
    // the other kinds.
    switch (random() % 5) {
    case 0:
        return Any();
    case 1:
        return CasePair(random);
    case 2: {
        ByteSet set;
        // The three draws may repeat, so the set accepts one to three values.
        for (int i = 0; i < 3; ++i)
            set.set(Letter(random));
        return set;
    }
    default:
        return Only({Letter(random)});
    }
}

std::size_t Length(std::mt19937 &random)
{
    // One to six. The shapes count on at least one position.
    return 1 + random() % 6;
}

// Long runs of one value, as erased flash or a padded image holds them:
// where a long pattern passes the quick tests at every start.
Bytes RunsDocument(std::mt19937 &random)
{
    Bytes document;
    const std::size_t size = 200 + random() % 700;
    // Appends runs of 1 to 300 bytes until the size is reached, then cuts the last one to fit.
    // Neighbouring runs may draw the same value and merge into a longer one. The result has 200 to
    // 899 bytes.
    while (document.size() < size)
        document.insert(document.end(), 1 + random() % 300, Letter(random));
    document.resize(size);
    return document;
}

// Lengths around the borders of the bit-parallel matcher's 64-bit words and
// 256-bit blocks.
std::size_t LongLength(std::mt19937 &random)
{
    // 63, 64 and 65 surround a word border, and 255, 256 and 257 a block border. 300 reaches 44
    // bits into a second block.
    constexpr std::size_t kLengths[] = {63, 64, 65, 127, 129, 255, 256, 257, 300};
    return kLengths[random() % std::size(kLengths)];
}

// The bytes at `at` as an exact pattern, `length` long (cut at the end).
Sets Taken(const Bytes &document, std::size_t at, std::size_t length)
{
    Sets sets;
    // Each position accepts exactly the byte found there, so the pattern matches at least at `at`.
    // Ten bytes with `at` 8 and length 5 give two positions.
    for (std::size_t i = at; i < std::min(document.size(), at + length); ++i)
        sets.push_back(Only({document[i]}));
    return sets;
}

struct ShapeCase {
    std::string name;
    // Receives the document as well, so that a shape can cut its pattern out of it.
    std::function<Sets(std::mt19937 &, const Bytes &)> make;
    // A case that names no generator gets RandomDocument. The shapes with long patterns name
    // RunsDocument instead.
    std::function<Bytes(std::mt19937 &)> document = RandomDocument;
};

const ShapeCase kShapes[] = {
    {"exact bytes",
     [](auto &r, const Bytes &) {
         // The parentheses ask for that many empty sets, which the next line fills in.
         Sets sets(Length(r));
         std::ranges::generate(sets, [&] { return Only({Letter(r)}); });
         return sets;
     }},
    {"wildcard inside",
     [](auto &r, const Bytes &) {
         Sets sets{Only({Letter(r)}), Any(), Only({Letter(r)})};
         if (r() % 2)
             sets.insert(sets.begin() + 1, Any());
         return sets;
     }},
    {"leading and trailing wildcards",
     [](auto &r, const Bytes &) {
         // The matcher cannot begin with the first position here, and a match has to leave room
         // for the wildcards behind its last fixed byte.
         Sets sets{Any(), Only({Letter(r)}), Only({Letter(r)}), Any()};
         if (r() % 2)
             sets.push_back(Any());
         return sets;
     }},
    {"only wildcards", [](auto &r, const Bytes &) { return Sets(Length(r), Any()); }},
    {"case pairs without a single value",
     [](auto &r, const Bytes &) {
         Sets sets(Length(r));
         std::ranges::generate(sets, [&] { return CasePair(r); });
         return sets;
     }},
    {"wider sets before the narrowest",
     [](auto &r, const Bytes &) {
         ByteSet three = CasePair(r);
         // The two draws may repeat the pair's values, so the set ends up with two to four of them
         // and is never narrower than the pair that follows it.
         three.set(Letter(r)).set(Letter(r));
         Sets sets{Any(), three, CasePair(r)};
         if (r() % 2)
             sets.push_back(CasePair(r));
         return sets;
     }},
    {"mixed sets",
     [](auto &r, const Bytes &) {
         // Two to seven positions, so that different kinds can meet in one pattern.
         Sets sets(Length(r) + 1);
         std::ranges::generate(sets, [&] { return AnySet(r); });
         return sets;
     }},
    {"taken from the document start",
     [](auto &r, const Bytes &d) { return d.empty() ? Exact("A") : Taken(d, 0, Length(r)); }},
    {"taken from the document end",
     [](auto &r, const Bytes &d) {
         // Limiting the length to the document's size keeps the subtraction below from going under
         // zero. For an empty document a fixed pattern is used.
         const std::size_t length = std::min(Length(r), d.size());
         return d.empty() ? Exact("A") : Taken(d, d.size() - length, length);
     }},
    {"taken from inside with a wildcard",
     [](auto &r, const Bytes &d) {
         if (d.size() < 3)
             return Sets{Only({'A'}), Any()};
         // Two to six positions, or fewer if the document is shorter. With at least 3 bytes in the
         // document the length is never 0, so both modulos below have a divisor above zero.
         const std::size_t length = std::min<std::size_t>(2 + r() % 5, d.size());
         // The start is drawn so that the piece fits whole: 10 bytes and length 4 allow the starts
         // 0 to 6.
         Sets sets = Taken(d, r() % (d.size() - length + 1), length);
         sets[r() % sets.size()] = Any();
         return sets;
     }},
    {"longer than the document",
     [](auto &r, const Bytes &d) {
         // One to three positions more than the document has bytes, so no start is possible,
         // whatever the sets accept.
         Sets sets(d.size() + 1 + r() % 3);
         std::ranges::generate(sets, [&] { return AnySet(r); });
         return sets;
     }},
    {"long wildcard run between two bytes",
     [](auto &r, const Bytes &) {
         // Only the first and the last position tell one start from another. The lengths begin at
         // 63, so front and back are always different positions.
         Sets sets(LongLength(r), Any());
         sets.front() = Only({Letter(r)});
         sets.back() = Only({Letter(r)});
         return sets;
     },
     RunsDocument},
    {"long text ignoring case",
     [](auto &r, const Bytes &) {
         // Runs of either letter pass at every position, so a start is often decided only near the
         // pattern's end.
         Sets sets(LongLength(r), Only({'A', 'a'}));
         // Now and then a last letter the runs hold less often.
         if (r() % 2)
             sets.back() = Only({0x00, 0xFF});
         return sets;
     },
     RunsDocument},
    {"long run of one byte",
     [](auto &r, const Bytes &d) {
         // The document has at least 200 bytes but the length may be 300, so it is limited. When
         // the two are equal, start 0 is the only choice and the modulo is by 1.
         const std::size_t length = std::min(LongLength(r), d.size());
         return Taken(d, r() % (d.size() - length + 1), length);
     },
     RunsDocument},
    {"long mixed sets",
     [](auto &r, const Bytes &) {
         Sets sets(LongLength(r));
         // About one position in four is of any kind, the others accept two values.
         std::ranges::generate(sets, [&] { return r() % 4 == 0 ? AnySet(r) : CasePair(r); });
         return sets;
     },
     RunsDocument},
};

void PrintTo(const ShapeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ByteSearchShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ByteSearchShapeTest, AnswersAsThePlainScan)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 100; ++round) {
        // The document is made first, because the shape may take its pattern from it.
        const Bytes document = GetParam().document(random);
        const Sets sets = GetParam().make(random, document);
        SCOPED_TRACE("round " + std::to_string(round) + ", document of " + std::to_string(document.size()) +
                     ", pattern of " + std::to_string(sets.size()));
        ExpectSameAsPlainScan(document, sets, random);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ByteSearchShapeTest, ::testing::ValuesIn(kShapes), testing::CaseNameOf{});

// The scanner's ways of finding matches, each forced, against the plain
// scan: the quick tests with every candidate checked, the bit-parallel
// matcher throughout, and the switch from one to the other part way.
class PatternScannerTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PatternScannerTest, EveryMethodAnswersAsThePlainScan)
{
    const struct {
        const char *name;
        ScanMethod method;
    } methods[] = {{"adaptive", ScanMethod::Adaptive},
                   {"each candidate checked", ScanMethod::CheckEachCandidate},
                   {"bit-parallel", ScanMethod::BitParallel}};
    std::mt19937 random(20261217);
    for (int round = 0; round < 100; ++round) {
        const Bytes document = GetParam().document(random);
        const Sets sets = GetParam().make(random, document);
        const BytePattern pattern(sets);
        const std::vector<std::int64_t> starts = PlainStarts(document, sets);
        // The buffer holds the whole pattern behind each start asked about.
        const std::size_t count = document.size() >= sets.size() ? document.size() - sets.size() + 1 : 0;
        // The upper bound `count` is one past the last start, so ranges may be empty or reach to
        // the very end. With no start at all both bounds are 0.
        std::uniform_int_distribution<std::size_t> bound(0, count);
        std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, count}};
        // minmax puts the two draws in order, so lo never exceeds hi. It returns references to
        // temporaries, which is fine only because they are copied into the vector within the same
        // expression.
        for (int i = 0; i < 6; ++i)
            ranges.emplace_back(std::minmax(bound(random), bound(random)));
        for (const auto &m : methods) {
            SCOPED_TRACE(std::string(m.name) + ", round " + std::to_string(round) + ", document of " +
                         std::to_string(document.size()) + ", pattern of " + std::to_string(sets.size()));
            // One scanner serves the full scan and all the partial queries after it, so anything
            // it keeps from one call must not show in the next.
            PatternScanner scanner(pattern, m.method);
            std::vector<std::int64_t> found;
            scanner.Scan(document.data(), 0, count, [&](std::size_t p) {
                found.push_back(static_cast<std::int64_t>(p));
                return true;
            });
            // The partial answers are derived from the same starts, so there is no point in going
            // on after a wrong full list.
            ASSERT_EQ(found, starts);
            // The same scanner again, over parts of the buffer.
            for (const auto &[lo, hi] : ranges) {
                const auto from = static_cast<std::int64_t>(lo);
                const auto to = static_cast<std::int64_t>(hi);
                // The scanner reports a miss by returning `hi`, not by an empty optional, hence
                // value_or(to): nothing found in 3 to 9 is answered with 9. Last does the same.
                EXPECT_EQ(scanner.First(document.data(), lo, hi), FirstIn(starts, from, to).value_or(to))
                    << lo << " to " << hi;
                EXPECT_EQ(scanner.Last(document.data(), lo, hi), LastIn(starts, from, to).value_or(to))
                    << lo << " to " << hi;
            }
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PatternScannerTest, ::testing::ValuesIn(kShapes), testing::CaseNameOf{});

TEST(PatternScannerTest, BitParallelAcrossWordAndBlockBorders)
{
    // A match is only seen once its first position's bit has been carried
    // up through every word and block to the last one.
    for (const std::size_t length : {1, 2, 63, 64, 65, 255, 256, 257, 511, 512, 513, 1025}) {
        // With n for the length there are 3n + 5 bytes, with a B at n + 2 and at 3n + 4. The
        // pattern has n - 1 wildcards before its B, so the matches start at 3 and at 2n + 5.
        Bytes document(3 * length + 5, 'A');
        document[length + 2] = 'B';
        document.back() = 'B';
        Sets sets(length, Any());
        sets.back() = Only({'B'});
        const BytePattern pattern(sets);
        PatternScanner scanner(pattern, ScanMethod::BitParallel);
        std::vector<std::size_t> found;
        // The range ends at 2n + 6, one past the last start at which the pattern still fits, so
        // the second match is the very last one asked about.
        scanner.Scan(document.data(), 0, document.size() - length + 1, [&](std::size_t p) {
            found.push_back(p);
            return true;
        });
        EXPECT_EQ(found, (std::vector<std::size_t>{3, 2 * length + 5})) << "length " << length;
    }
}

// --- particular cases --------------------------------------------------------

TEST(ByteSearchTest, OverlappingMatchesCountEachStart)
{
    const Bytes document = BytesOf("AAAAA");
    const BytePattern pattern(Exact("AAA"));
    const ByteReader read = MemoryReader(document);
    for (const std::size_t chunk : kChunks) {
        const SearchOptions options{chunk, {}};
        EXPECT_THAT(FindAll(read, 5, pattern, options), ::testing::ElementsAre(0, 1, 2)) << chunk;
        // The range begins at 1, inside the match at 0, and the overlapping one that starts there
        // still has to be found.
        EXPECT_EQ(FindFirst(read, 5, pattern, {1, 5}, options), 1) << chunk;
        EXPECT_EQ(FindLast(read, 5, pattern, {0, 5}, options), 2) << chunk;
        // Start 2 is outside the range. The match at 1 covers the bytes 1 to 3 and so runs past
        // the range's end, but only its start has to lie inside.
        EXPECT_EQ(FindLast(read, 5, pattern, {0, 2}, options), 1) << chunk;
    }
}

TEST(ByteSearchTest, NothingToFindReadsNothing)
{
    struct Case {
        const char *name;
        Bytes document;
        Sets pattern;
    };
    // The first two cases leave no room for a match. The empty pattern and the position that
    // accepts nothing would fit in the document but must be answered with nothing all the same.
    const Case cases[] = {
        {"pattern longer than the document", BytesOf("ABC"), Exact("ABCD")},
        {"empty document", {}, Exact("A")},
        {"empty pattern", BytesOf("ABC"), {}},
        {"position that accepts nothing", BytesOf("ABC"), {Only({'A'}), ByteSet()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReader recorder(c.document);
        const ByteReader read = recorder.Reader();
        const BytePattern pattern(c.pattern);
        const auto size = recorder.Size();
        EXPECT_EQ(FindFirst(read, size, pattern, {0, size}), std::nullopt);
        EXPECT_EQ(FindLast(read, size, pattern, {0, size}), std::nullopt);
        EXPECT_TRUE(FindAll(read, size, pattern).empty());
        EXPECT_FALSE(FindFromCursor(read, size, pattern, 0, SearchDirection::Forward));
        EXPECT_FALSE(FindFromCursor(read, size, pattern, 0, SearchDirection::Backward));
        // That nothing was read is required only where the pattern is longer than the document.
        // For the other cases just the empty answers are checked.
        if (c.pattern.size() > c.document.size()) {
            EXPECT_TRUE(recorder.Requests().empty());
        }
    }
}

struct CursorCase {
    std::string name;
    std::string document;
    std::int64_t cursor;
    SearchDirection direction;
    // The offset, then whether the search had to pass an end of the document to reach it. No value
    // means that there is no match anywhere.
    std::optional<SearchHit> expected;
};

// "AB" at 0, 4 and 8 (the last one ending on the last byte) unless noted.
const CursorCase kCursorCases[] = {
    {"forward from the first byte", "ABxxABxxAB", 0, SearchDirection::Forward, SearchHit{4, false}},
    {"forward from a match", "ABxxABxxAB", 4, SearchDirection::Forward, SearchHit{8, false}},
    {"forward from the last match wraps", "ABxxABxxAB", 8, SearchDirection::Forward, SearchHit{0, true}},
    {"forward from the last byte wraps", "ABxxABxxAB", 9, SearchDirection::Forward, SearchHit{0, true}},
    {"backward from the first byte wraps", "ABxxABxxAB", 0, SearchDirection::Backward, SearchHit{8, true}},
    {"backward from a match", "ABxxABxxAB", 4, SearchDirection::Backward, SearchHit{0, false}},
    {"backward from the last byte", "ABxxABxxAB", 9, SearchDirection::Backward, SearchHit{8, false}},
    {"forward wraps to the match at the cursor", "xxABxx", 2, SearchDirection::Forward, SearchHit{2, true}},
    {"backward wraps to the match at the cursor", "xxABxx", 2, SearchDirection::Backward, SearchHit{2, true}},
    {"forward just before the only match", "xxABxx", 1, SearchDirection::Forward, SearchHit{2, false}},
    {"backward just after the only match", "xxABxx", 3, SearchDirection::Backward, SearchHit{2, false}},
    {"forward without a match", "xxAxBx", 3, SearchDirection::Forward, std::nullopt},
    {"backward without a match", "xxAxBx", 3, SearchDirection::Backward, std::nullopt},
};

void PrintTo(const CursorCase &c, std::ostream *out)
{
    *out << c.name;
}

class CursorSearchTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorSearchTest, FindsTheNextMatchAroundTheDocument)
{
    const CursorCase &c = GetParam();
    const Bytes document = BytesOf(c.document);
    for (const std::size_t chunk : kChunks) {
        // What counts is where a match starts in relation to the cursor. Backward from 9 the
        // answer is 8, although that match also covers byte 9.
        const auto hit = FindFromCursor(MemoryReader(document), std::ssize(document), BytePattern(Exact("AB")),
                                        c.cursor, c.direction, {chunk, {}});
        EXPECT_EQ(HitText(hit), HitText(c.expected)) << "chunk " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorSearchTest, ::testing::ValuesIn(kCursorCases), testing::CaseNameOf{});

// --- progress and reading ------------------------------------------------------

struct NamedSearch {
    const char *name;
    // Reduces the searches' different results, optional or list, to whether anything was found, so
    // that one test body can run them all.
    std::function<bool(const ByteReader &, std::int64_t, const BytePattern &, const SearchOptions &)> found;
};

const NamedSearch kSearches[] = {
    {"FindFirst",
     [](auto &read, auto size, auto &p, auto &o) {
         return FindFirst(read, size, p, {0, size}, o).has_value();
     }},
    {"FindLast",
     [](auto &read, auto size, auto &p, auto &o) {
         return FindLast(read, size, p, {0, size}, o).has_value();
     }},
    {"FindAll", [](auto &read, auto size, auto &p, auto &o) { return !FindAll(read, size, p, o).empty(); }},
    {"FindFromCursor forward",
     [](auto &read, auto size, auto &p, auto &o) {
         // Starting in the middle leaves starts on both sides of the cursor, so a find without a
         // hit has to go through its wrapped leg as well.
         return FindFromCursor(read, size, p, size / 2, SearchDirection::Forward, o).has_value();
     }},
    {"FindFromCursor backward",
     [](auto &read, auto size, auto &p, auto &o) {
         return FindFromCursor(read, size, p, size / 2, SearchDirection::Backward, o).has_value();
     }},
};

// Matches everywhere, so that any chunk a search reads holds one.
Bytes Uniform(std::size_t size)
{
    // The parentheses matter: braces would mean a list of two elements.
    return Bytes(size, 'A');
}

TEST(ByteSearchProgressTest, AStopFindsNothingAndReadsNoFurther)
{
    struct Case {
        const char *name;
        Bytes document;
        // The number of the report, counted from 1, at which the callback says stop.
        int stopAt;
    };
    // With chunks of 10 starts, every search (the cursor ones from the
    // middle) reaches the lone match only in its third chunk or later.
    Bytes lone(100, 'x');
    // AA starts at 75 only, out of 99 possible starts. Seven chunks of 10 lie before it from the
    // front, and counting back from 98 the starts down to 79 fill two.
    lone[75] = lone[76] = 'A';
    const Case cases[] = {
        {"stop after a chunk that holds a match", Uniform(100), 1},
        {"stop before the chunk of the match", lone, 2},
    };
    const BytePattern pattern(Exact("AA"));
    for (const auto &c : cases) {
        for (const auto &search : kSearches) {
            SCOPED_TRACE(std::string(c.name) + ", " + search.name);
            RecordingReader recorder(c.document);
            int calls = 0;
            // The counter goes up before the comparison, so the report numbered stopAt is the
            // first to return false.
            const SearchOptions options{10, [&](std::int64_t, std::int64_t) { return ++calls < c.stopAt; }};
            // With stopAt 1 the chunk already read does hold a match. The stop wins all the same:
            // the search answers nothing, and FindAll returns an empty list instead of a partial
            // one.
            EXPECT_FALSE(search.found(recorder.Reader(), 100, pattern, options));
            EXPECT_EQ(calls, c.stopAt);
            // As many reads as reports: the callback is asked once per chunk, and after a refusal
            // no further chunk is fetched.
            EXPECT_EQ(recorder.Requests().size(), static_cast<std::size_t>(c.stopAt));
        }
        // Unstopped, each of them finds it.
        for (const auto &search : kSearches)
            EXPECT_TRUE(search.found(MemoryReader(c.document), 100, pattern, {10, {}})) << search.name;
    }
}

TEST(ByteSearchProgressTest, CountsEveryStartOnceUpToTheTotal)
{
    // Nothing matches, so each search covers all it can: for a wrapped find
    // both legs together cover every start once.
    const Bytes document = Uniform(95);
    const BytePattern pattern(Exact("AB"));
    // A pattern of 2 can start at 94 places in 95 bytes. In chunks of 8 that is 11 full ones and a
    // last one of 6.
    const std::int64_t starts = 95 - 1;
    for (const auto &search : kSearches) {
        SCOPED_TRACE(search.name);
        std::vector<std::pair<std::int64_t, std::int64_t>> reports;
        const SearchOptions options{8, [&](std::int64_t done, std::int64_t total) {
                                        reports.emplace_back(done, total);
                                        return true;
                                    }};
        EXPECT_FALSE(search.found(MemoryReader(document), 95, pattern, options));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), std::make_pair(starts, starts));
        EXPECT_TRUE(std::ranges::is_sorted(reports));
        // The total stays the same throughout, for both legs of a wrapped find too, and no report
        // comes before some starts are done.
        EXPECT_TRUE(std::ranges::all_of(reports, [&](const auto &r) { return r.second == starts && r.first > 0; }));
        // Sorted and without equal neighbours, under one constant total, means that `done` grows
        // with every report.
        EXPECT_EQ(std::ranges::adjacent_find(reports), reports.end());
    }
}

TEST(ByteSearchReadingTest, ReadsEachByteOnceIntoOneChunkBuffer)
{
    // A long document, a pattern that never matches: a forward search reads
    // every byte exactly once, the overlap carried over, never more at once
    // than a chunk and the overlap, and always into the same buffer.
    Bytes document(100000);
    std::mt19937 random(5);
    // The bytes stay below 200, so the 250, 251 and 252 of the pattern cannot occur.
    std::ranges::generate(document, [&] { return static_cast<std::uint8_t>(random() % 200); });
    // Five positions, so four bytes have to be carried over from one chunk to the next.
    const Sets sets{Only({250}), Any(), Any(), Only({251}), Only({252})};
    const std::size_t chunk = 4096;
    for (const auto &search : kSearches) {
        SCOPED_TRACE(search.name);
        RecordingReader recorder(document);
        EXPECT_FALSE(search.found(recorder.Reader(), std::ssize(document), BytePattern(sets), {chunk, {}}));
        // At most 4096 + 4 = 4100 bytes in one read.
        recorder.ExpectBounded(chunk + sets.size() - 1);
        std::size_t read = 0;
        for (const auto &r : recorder.Requests())
            read += r.count;
        // A wrapped find reads the few bytes where its legs meet twice.
        EXPECT_LE(read, document.size() + (sets.size() - 1));
        // At least the whole document must have been read. Together with the line before, the
        // total has to lie between 100000 and 100004.
        EXPECT_GE(read, document.size());
    }
}

TEST(ByteSearchReadingTest, AReaderFailurePassesThrough)
{
    // Throws at its first call. The search has to let that out, since turning it into an empty
    // answer would look like a document without a match.
    const ByteReader failing = [](std::uint8_t *, std::int64_t, std::size_t) { throw std::runtime_error("disk gone"); };
    const BytePattern pattern(Exact("A"));
    for (const auto &search : kSearches) {
        SCOPED_TRACE(search.name);
        // The size of 10 is only claimed; it is there to make each search attempt a read. The
        // result is cast away because only the exception matters.
        EXPECT_THROW((void)search.found(failing, 10, pattern, {}), std::runtime_error);
    }
}

} // namespace
} // namespace quorvane
