/*
 * Compares the exact text of a JSON writer at three levels: a quoted string, an object built
 * member by member, and a file name that may not be valid UTF-8. The string cases run from one
 * table through a parameterised test. The object and name tests compare whole outputs, so member
 * order and the lack of spaces count too.
 */
#include "cli/json_writer.h"

#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::cli {
namespace {

struct StringCase {
    const char *name;
    std::string text;
    std::string json;
};

class JsonStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonStringTest, EscapesWhatJsonForbidsAndKeepsTheRest)
{
    EXPECT_EQ(JsonString(GetParam().text), GetParam().json);
}

// Each byte that cannot be part of a valid sequence gets its own U+FFFD (EF BF BD): ED A0 80 gives
// three, because ED allows only 80 to 9F next. The length passed to std::string keeps the text
// after an inner NUL, where conversion from a plain literal would stop.
const StringCase kStringCases[] = {
    {"plain", "phone.bin", "\"phone.bin\""},
    {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"line ends and tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
    {"other control bytes", std::string("a\x01\x1F\x7F", 4), "\"a\\u0001\\u001F\\u007F\""},
    {"NUL inside", std::string("a\0b", 3), "\"a\\u0000b\""},
    {"Cyrillic UTF-8 kept", "Режим сети", "\"Режим сети\""},
    {"four-byte UTF-8 kept", "\xF0\x9F\x93\xB1", "\"\xF0\x9F\x93\xB1\""},
    {"Latin-1 byte replaced", "x\xE9-latin1.bin", "\"x\xEF\xBF\xBD-latin1.bin\""},
    {"sequence cut at the end", "ab\xD0", "\"ab\xEF\xBF\xBD\""},
    {"overlong slash replaced", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"surrogate replaced", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"beyond U+10FFFF replaced", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
};
INSTANTIATE_TEST_SUITE_P(Cases, JsonStringTest, ::testing::ValuesIn(kStringCases), quorvane::testing::CaseNameOf{});

TEST(JsonObjectTest, MembersInOrderWithNestedValues)
{
    // Goes in under "a" and again inside "list", so adding an object must leave it unchanged.
    JsonObject inner;
    inner.Add("address", 4664).Add("data", "0A1B2C");
    JsonObject object;
    object.Add("id", 251)
        .Add("found", true)
        .Add("big", std::int64_t{5'000'004})
        .Add("notes", std::vector<std::string>{"one", "t\"wo"})
        .Add("empty", std::vector<std::string>{})
        .Add("a", inner)
        .Add("list", std::vector<JsonObject>{inner, JsonObject()})
        .AddNull("b");
    EXPECT_EQ(object.Text(), "{\"id\":251,\"found\":true,\"big\":5000004,\"notes\":[\"one\",\"t\\\"wo\"],\"empty\":[],"
                             "\"a\":{\"address\":4664,\"data\":\"0A1B2C\"},"
                             "\"list\":[{\"address\":4664,\"data\":\"0A1B2C\"},{}],\"b\":null}");
    EXPECT_EQ(JsonObject().Text(), "{}");
}

// A valid name yields one member. Otherwise a second one, its key ending in "_bytes", carries the
// raw bytes in Base64, since U+FFFD loses them.
TEST(JsonNameMembersTest, BytesBesideANameThatIsNotUtf8)
{
    EXPECT_EQ(JsonNameMembers("image", "phone.bin"), R"("image":"phone.bin")");
    EXPECT_EQ(JsonNameMembers("image", "Режим.bin"), R"("image":"Режим.bin")");
    // Latin-1 "x\xE9.bin": the readable name and the exact bytes.
    EXPECT_EQ(JsonNameMembers("image", "x\xE9.bin"), "\"image\":\"x\xEF\xBF\xBD.bin\",\"image_bytes\":\"eOkuYmlu\"");
    // Both members take the place where the name was added, ahead of "id".
    EXPECT_EQ(JsonObject().AddName("image", "\xFF").Add("id", 1).Text(),
              "{\"image\":\"\xEF\xBF\xBD\",\"image_bytes\":\"/w==\",\"id\":1}");
}

} // namespace
} // namespace quorvane::cli
