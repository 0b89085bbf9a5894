// One body of tests runs against every way of answering the field searches:
// the reference scans, the one-pass index, and the fast LocateField.

#include "shell/fields/field_index.h"
#include "shell/fields/field_locate.h"
#include "shell/fields/field_scanner.h"
#include "shell/fields/field_image_builder.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace quorvane {
namespace {

using test_support::FieldHeader;
using test_support::FieldImageBuilder;
using Bytes = std::vector<std::uint8_t>;

// The memchr-driven LocateField in the place of the scanner's own.
class FastLocate final : public FieldSearch {
public:
    // The span is only a view, so the image must outlive this object.
    explicit FastLocate(std::span<const std::uint8_t> image) : m_image(image), m_scanner(image) {}
    [[nodiscard]] std::optional<LocatedField> LocateField(std::int32_t id) const override
    {
        // The qualification is needed: inside the class the plain name finds the member function,
        // which hides the free function and takes only the id.
        return quorvane::LocateField(m_image, id);
    }
    [[nodiscard]] int SearchField(std::uint16_t id, std::int32_t &offset) const override
    {
        // Only LocateField has a fast form here. The two searches go to the scanner so that this
        // class can run through the whole shared test body.
        return m_scanner.SearchField(id, offset);
    }
    [[nodiscard]] int SearchFieldZero(std::int32_t &offset) const override { return m_scanner.SearchFieldZero(offset); }

private:
    std::span<const std::uint8_t> m_image;
    FieldScanner m_scanner;
};

// The factory returns the base class, so the tests see only the FieldSearch interface. The name
// becomes part of the test's name, where gtest accepts letters, digits and underscores but no
// spaces.
struct Searcher {
    const char *name;
    std::function<std::unique_ptr<FieldSearch>(std::span<const std::uint8_t>)> make;
};

const Searcher kSearchers[] = {
    {"Scanner", [](auto image) { return std::make_unique<FieldScanner>(image); }},
    {"Index", [](auto image) { return std::make_unique<FieldIndex>(image); }},
    {"FastLocate", [](auto image) { return std::make_unique<FastLocate>(image); }},
};

class FieldSearchTest : public ::testing::TestWithParam<Searcher> {
protected:
    // The result may view the image instead of copying it, as FastLocate does, so callers pass a
    // named image that lives as long as the search.
    [[nodiscard]] std::unique_ptr<FieldSearch> Over(const Bytes &image) const { return GetParam().make(image); }
};

// Put into the offset before a search. No real offset is negative, so finding it afterwards shows
// that the search did not write there.
constexpr std::int32_t kUntouched = -7;

// A default Found is what a failed search must give: length 0 and the offset left alone. Comparing
// with Found{} checks both at once.
struct Found {
    int length = 0;
    std::int32_t offset = kUntouched;
    friend bool operator==(const Found &, const Found &) = default;
};
// Without this operator gtest would print a failed comparison as raw bytes. It has to stay in the
// namespace of Found to be picked up.
std::ostream &operator<<(std::ostream &os, const Found &f) { return os << "{" << f.length << ", " << f.offset << "}"; }

Found Search(const FieldSearch &s, std::uint16_t id)
{
    // The offset goes in by reference, already holding kUntouched.
    Found f;
    f.length = s.SearchField(id, f.offset);
    return f;
}
Found SearchZero(const FieldSearch &s)
{
    Found f;
    f.length = s.SearchFieldZero(f.offset);
    return f;
}

TEST_P(FieldSearchTest, TooShortImagesHoldNoRecord)
{
    // A field-1 header and data, cut to every size below the first match.
    const Bytes full = {0x04, 0x00, 0x40, 0x00, 0x01, 0x00, 0x00, 0x40, 0x08};
    // A record needs its four header bytes and at least one data byte. At size 5 LocateField
    // already finds the header at offset 0, which is why its check stops below 5, while the two
    // searches begin at offset 1 and still find nothing.
    for (std::size_t size = 0; size <= 5; ++size) {
        SCOPED_TRACE(size);
        const Bytes image(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        const auto s = Over(image);
        if (size < 5) {
            EXPECT_EQ(s->LocateField(1), std::nullopt);
        }
        EXPECT_EQ(Search(*s, 1), Found{});
        EXPECT_EQ(SearchZero(*s), Found{});
    }
    // A complete field 0 header without a data byte does not count either.
    const Bytes zero = {0x00, 0x00, 0x40, 0x08};
    EXPECT_EQ(Over(zero)->LocateField(0), std::nullopt);
}

TEST_P(FieldSearchTest, HeaderAtOffsetZeroIsLocatedButNotSearched)
{
    // LocateField starts at offset 0, the searches at offset 1. In the expected LocatedField the
    // number is the offset of the header, not of the data, and the flag is true for field 0.
    const Bytes image = {0x04, 0x00, 0x40, 0x00, 0x01};
    const auto s = Over(image);
    EXPECT_EQ(s->LocateField(1), (LocatedField{0, false}));
    EXPECT_EQ(Search(*s, 1), Found{});

    // 13 bytes are exactly the 4 of the header and the 9 of the data.
    const Bytes zero = FieldImageBuilder(13).Record(0, 0, 0x08).Bytes();
    EXPECT_EQ(Over(zero)->LocateField(0), (LocatedField{0, true}));
    EXPECT_EQ(SearchZero(*Over(zero)), Found{});
}

TEST_P(FieldSearchTest, RecordEndingAtTheImageEndIsFound)
{
    // The single data byte at offset 5 is the last of the image. A search returns the data length
    // and sets the data offset, hence 1 and 5 for a header at 1.
    const Bytes one = {0xFF, 0x04, 0x00, 0x40, 0x00, 0xAA};
    const auto s = Over(one);
    EXPECT_EQ(s->LocateField(1), (LocatedField{1, false}));
    EXPECT_EQ(Search(*s, 1), (Found{1, 5}));

    const Bytes zero = FieldImageBuilder(14).Record(1, 0, 0x08).Bytes();
    EXPECT_EQ(Over(zero)->LocateField(0), (LocatedField{1, true}));
    EXPECT_EQ(SearchZero(*Over(zero)), (Found{9, 5}));
}

TEST_P(FieldSearchTest, HeaderInTheLastFourBytesIsNotFound)
{
    // In 10 bytes the last usable header offset is 5, since one data byte must follow the header.
    // The header at 6 is complete but has no data; those at 7 to 9 are themselves cut by the
    // image's end.
    for (std::size_t at = 0; at < 4; ++at) {
        SCOPED_TRACE(at);
        const Bytes ordinary = FieldImageBuilder(10).Record(6 + at, 1, 0x00).Bytes();
        const Bytes zero = FieldImageBuilder(10).Record(6 + at, 0, 0x08).Bytes();
        EXPECT_EQ(Over(ordinary)->LocateField(1), std::nullopt);
        EXPECT_EQ(Search(*Over(ordinary), 1), Found{});
        EXPECT_EQ(Over(zero)->LocateField(0), std::nullopt);
        EXPECT_EQ(SearchZero(*Over(zero)), Found{});
    }
}

TEST_P(FieldSearchTest, LowestOffsetWins)
{
    // The records are planted out of address order, so the winner at 10 is neither the first nor
    // the last one written. Its data start at 14 and are 5 + 1 bytes long.
    const Bytes image = FieldImageBuilder(64).Record(30, 7, 0x02).Record(10, 7, 0x05).Record(50, 7, 0x00).Bytes();
    const auto s = Over(image);
    EXPECT_EQ(s->LocateField(7), (LocatedField{10, false}));
    EXPECT_EQ(Search(*s, 7), (Found{6, 14}));
}

TEST_P(FieldSearchTest, FieldZeroNeedsLengthByteEight)
{
    // For field 0 all four header bytes must match, so 00 00 40 05 at offset 3 is passed over and
    // the record at 20 is taken.
    const Bytes image = FieldImageBuilder(64).Record(3, 0, 0x05).Record(20, 0, 0x08).Bytes();
    const auto s = Over(image);
    EXPECT_EQ(s->LocateField(0), (LocatedField{20, true}));
    EXPECT_EQ(SearchZero(*s), (Found{9, 24}));
    // Asked as an ordinary id, 0 compares three bytes and takes the first.
    EXPECT_EQ(Search(*s, 0), (Found{6, 7}));
}

TEST_P(FieldSearchTest, OrdinaryIdIgnoresTheLengthByte)
{
    // The result for 0xFF is 256, so the length must be computed in a type wider than a byte.
    for (const int lengthByte : {0x00, 0x08, 0x7F, 0xFF}) {
        const Bytes image = FieldImageBuilder(300).Record(2, 251, static_cast<std::uint8_t>(lengthByte)).Bytes();
        const auto s = Over(image);
        EXPECT_EQ(Search(*s, 251), (Found{lengthByte + 1, 6}));
        EXPECT_EQ(s->LocateField(251), (LocatedField{2, false}));
    }
}

TEST_P(FieldSearchTest, IdBytesWithLowBitsSetMatchNothing)
{
    // An id is stored shifted left by two, so the two lowest bits of the first header byte are 0
    // in a real record. Each of these values has at least one of them set, and no id may match,
    // not even the one left after dropping those bits.
    for (const std::uint8_t lo : {0x05, 0x06, 0x07, 0xFD}) {
        const Bytes image = {0xFF, lo, 0x00, 0x40, 0x00, 0x11, 0x22};
        const auto s = Over(image);
        for (int id = 0; id < kFieldIdCount; ++id) {
            ASSERT_EQ(Search(*s, static_cast<std::uint16_t>(id)), Found{}) << id;
            ASSERT_EQ(s->LocateField(id), std::nullopt) << id;
        }
    }
}

TEST_P(FieldSearchTest, NumbersKeepTheirLow14Bits)
{
    const Bytes image = FieldImageBuilder(40)
                            .Record(1, 0, 0x08)
                            .Record(14, 16383, 0x01)
                            .Record(20, 1, 0x00)
                            .Record(26, 231, 0x00)
                            .Bytes();
    const auto s = Over(image);
    // Pins the byte order the builder writes: 231 shifted left by two is 0x039C, stored low byte
    // first as 9C 03, and 16383 becomes FC FF.
    EXPECT_EQ((std::vector<std::uint8_t>(image.begin() + 14, image.begin() + 17)), (Bytes{0xFC, 0xFF, 0x40}));
    EXPECT_EQ((std::vector<std::uint8_t>(image.begin() + 26, image.begin() + 29)), (Bytes{0x9C, 0x03, 0x40}));
    // Negative numbers wrap in two's complement: INT_MIN and -16384 end in 14 zero bits and mean
    // field 0, while -1 and INT_MAX end in 14 one bits and mean 16383.
    const struct {
        std::int32_t number;
        std::optional<LocatedField> expected;
    } cases[] = {
        {16384, LocatedField{1, true}},  {-16384, LocatedField{1, true}}, {INT_MIN, LocatedField{1, true}},
        {-1, LocatedField{14, false}},   {INT_MAX, LocatedField{14, false}}, {16385, LocatedField{20, false}},
        {231 + 3 * 16384, LocatedField{26, false}}, {2, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s->LocateField(c.number), c.expected) << c.number;
    // SearchField takes 16 bits and drops the upper two: 16385 asks for id 1, and 65535 asks for
    // 16383.
    EXPECT_EQ(Search(*s, 16384 + 1), (Found{1, 24}));
    EXPECT_EQ(Search(*s, 65535), (Found{2, 18}));
}

INSTANTIATE_TEST_SUITE_P(AllSearchers, FieldSearchTest, ::testing::ValuesIn(kSearchers),
                         [](const auto &info) { return std::string(info.param.name); });

// --- the index and the fast LocateField agree with the scans -----------------

void ExpectSameAnswers(const Bytes &image)
{
    // The scanner is the yardstick for the index and the fast LocateField. A failed ASSERT leaves
    // only this function, so callers in a loop must check HasFatalFailure themselves.
    const FieldScanner reference(image);
    const FieldIndex index(image);
    ASSERT_EQ(SearchZero(index), SearchZero(reference));
    for (int id = 0; id < kFieldIdCount; ++id) {
        const auto wide = static_cast<std::uint16_t>(id);
        ASSERT_EQ(Search(index, wide), Search(reference, wide)) << "SearchField " << id;
        const auto expected = reference.LocateField(id);
        ASSERT_EQ(index.LocateField(id), expected) << "LocateField " << id;
        ASSERT_EQ(LocateField(image, id), expected) << "fast LocateField " << id;
    }
    // Numbers outside the id range must be reduced alike everywhere: 65536 + 5 means 5, and -16383
    // means 1.
    for (const std::int32_t number : {16384, -1, -16384, INT_MAX, INT_MIN, 65536 + 5, -16383}) {
        ASSERT_EQ(index.LocateField(number), reference.LocateField(number)) << number;
        ASSERT_EQ(LocateField(image, number), reference.LocateField(number)) << number;
    }
    for (const std::uint16_t wide : {16384, 16385, 65535, 32768 + 1000}) {
        ASSERT_EQ(Search(index, wide), Search(reference, wide)) << wide;
    }
}

// The maker draws from the generator it is given, so repeated calls with the same generator give
// different images.
struct GeneratedCase {
    const char *name;
    std::function<Bytes(std::mt19937 &)> make;
};

// Plants `count` records with ids from a small pool so that duplicates occur.
Bytes PlantedImage(std::mt19937 &random, std::size_t size, int count, bool randomBackground)
{
    FieldImageBuilder b(size, 0xFF);
    if (randomBackground)
        b.Randomize(random());
    // With only 11 ids here, 40 or 120 records repeat some of them; about a third of the draws
    // come from the whole id range instead.
    const int pool[] = {0, 1, 7, 31, 231, 251, 999, 1000, 1001, 4096, 16383};
    for (int i = 0; i < count; ++i) {
        const int id = (random() % 3 == 0) ? static_cast<int>(random() % kFieldIdCount) : pool[random() % std::size(pool)];
        // Any offset will do, so records may overwrite one another or be cut by the image's end.
        const std::size_t at = random() % size;
        // Id 0 gets the length byte that field 0 requires; with another one the planted record
        // would not count as field 0.
        const auto lengthByte = id == 0 ? kFieldZeroLengthByte : static_cast<std::uint8_t>(random() % 40);
        b.CountingRecord(at, static_cast<std::uint32_t>(id), lengthByte, static_cast<std::uint8_t>(random()));
    }
    return b.Take();
}

const GeneratedCase kGeneratedCases[] = {
    {"planted records over 0xFF", [](auto &r) { return PlantedImage(r, 1500, 40, false); }},
    {"planted records over random bytes", [](auto &r) { return PlantedImage(r, 1500, 40, true); }},
    {"many duplicates", [](auto &r) { return PlantedImage(r, 600, 120, false); }},
    {"headers at 0, 1 and size - 5",
     [](auto &r) {
         const std::size_t size = 100 + r() % 50;
         return FieldImageBuilder(size)
             .Record(0, 9, 0x00)
             .Record(1 + 4 + 1, 9, 0x03)
             .Record(1, 12, 0x01)
             .Record(size - 5, 12, 0x00)
             .Record(size - 5 - 20, 0, 0x08)
             .Take();
     }},
    {"header at 1 and field 0 at size - 13",
     [](auto &r) {
         // The second field 0 ends exactly at the image's end, 4 + 9 bytes after size - 13, and
         // the header of id 5 is then written into its data.
         const std::size_t size = 60 + r() % 20;
         return FieldImageBuilder(size).Record(1, 0, 0x08).Record(size - 13, 0, 0x08).Record(size - 5, 5, 0).Take();
     }},
    {"headers in the last four bytes",
     [](auto &r) {
         const std::size_t size = 40 + r() % 10;
         return FieldImageBuilder(size)
             .Record(size - 4, 3, 0x00)
             .Record(size - 3, 4, 0x00)
             .Record(size - 2, 5, 0x00)
             .Record(size - 1, 6, 0x00)
             .Record(size - 8, 0, 0x08)
             .Take();
     }},
    {"headers inside other records' data",
     [](auto &r) {
         // The data consist wholly of headers, 21 of them or 84 bytes, the last one for field 0.
         // An index that jumped over a record's data would never look at them.
         Bytes data;
         for (int i = 0; i < 20; ++i) {
             const auto h = FieldHeader(static_cast<std::uint32_t>(r() % 64), static_cast<std::uint8_t>(r() % 4));
             data.insert(data.end(), h.begin(), h.end());
         }
         const auto zero = FieldHeader(0, 0x08);
         data.insert(data.end(), zero.begin(), zero.end());
         return FieldImageBuilder(400).Record(10, 77, static_cast<std::uint8_t>(data.size() - 1), data).Record(300, 5, 0).Take();
     }},
    {"length bytes 0 and 0xFF",
     [](auto &r) {
         // Shortest and longest records alternate, and the long ones can run past the image's end.
         FieldImageBuilder b(2000);
         for (int i = 0; i < 12; ++i)
             b.CountingRecord(r() % 1990, static_cast<std::uint32_t>(r() % 200), i % 2 ? 0xFF : 0x00);
         return b.Take();
     }},
    {"00 00 40 05 before a real field 0",
     [](auto &r) {
         // Two near misses for field 0 stand before the real one at 150, and the first of them is
         // the answer when 0 is asked as an ordinary id.
         const std::size_t first = 1 + r() % 20;
         return FieldImageBuilder(200).Record(first, 0, 0x05).Record(first + 30, 0, 0x07).Record(150, 0, 0x08).Take();
     }},
    {"dense marker bytes",
     [](auto &r) {
         // The marker 0x40 is listed twice, so about a quarter of the bytes are markers and
         // possible headers overlap. 0x05 and 0xFF cannot be the first byte of a header, as their
         // low bits are set.
         const std::uint8_t alphabet[] = {0x00, 0x04, 0x08, 0x40, 0x40, 0x05, 0xFC, 0xFF};
         Bytes bytes(500);
         for (auto &b : bytes)
             b = alphabet[r() % std::size(alphabet)];
         return bytes;
     }},
};

class GeneratedImageTest : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedImageTest, IndexAnswersAsTheScans)
{
    // The fixed seed repeats a failure, and one generator for all rounds makes the four images
    // differ.
    std::mt19937 random(20240611);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ExpectSameAnswers(GetParam().make(random));
        if (HasFatalFailure())
            return;
    }
}

// The case names hold spaces and commas, which gtest does not allow in test names, so they cannot
// be passed on as they stand.
INSTANTIATE_TEST_SUITE_P(Cases, GeneratedImageTest, ::testing::ValuesIn(kGeneratedCases), testing::CaseNameOf{});

TEST(SmallImageTest, IndexAnswersAsTheScansOnEveryShortImage)
{
    // Short images drawn from the bytes that make headers, so that every
    // boundary offset gets a header somewhere.
    std::mt19937 random(7);
    const std::uint8_t alphabet[] = {0x00, 0x04, 0x08, 0x40, 0xFC, 0xFF};
    // The sizes run from no room for a record, through the first possible one at 5, to 12, one
    // byte short of a whole field 0 record.
    for (std::size_t size = 0; size <= 12; ++size) {
        for (int round = 0; round < 25; ++round) {
            Bytes image(size);
            for (auto &b : image)
                b = alphabet[random() % std::size(alphabet)];
            // Prints the image's bytes with a failure, so the case can be rebuilt by hand.
            SCOPED_TRACE(::testing::PrintToString(image));
            ExpectSameAnswers(image);
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
} // namespace quorvane
