#include "shell/fields/description_text.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace quorvane {
namespace {

TEST(DecodeDescriptionTest, KeepsUtf8AndReadsTheRestAsWindows1251)
{
    EXPECT_EQ(DecodeDescription("Network mode"), "Network mode");
    EXPECT_EQ(DecodeDescription("\xD0\xA0\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBC"), "Режим");
    EXPECT_EQ(DecodeDescription("\xD0\xE5\xE6\xE8\xEC \xF1\xE5\xF2\xE8; GSM"), "Режим сети; GSM");
    EXPECT_EQ(DecodeDescription("\xA8\xB8\xB9\x88"), "Ёё№€");
    EXPECT_EQ(DecodeDescription("a\x98z"), "a\xEF\xBF\xBDz"); // no character: U+FFFD
}

// Every Windows-1251 byte against glibc's own table, through text that is
// not valid UTF-8 so the code page is used.
TEST(DecodeDescriptionTest, AgreesWithIconvOnEveryByte)
{
    iconv_t cd = ::iconv_open("UTF-8", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (byte == 0x98)
            continue; // undefined in the code page
        char in[] = {static_cast<char>(byte), '\0'};
        char out[8] = {};
        char *inPtr = in;
        char *outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        ASSERT_NE(::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1)) << byte;
        const std::string expected(out, sizeof out - outLeft);
        // Prefixing 0xFF (я) keeps single bytes from passing as UTF-8.
        EXPECT_EQ(DecodeDescription(std::string("\xFF") + in[0]), "я" + expected) << std::hex << byte;
    }
    ::iconv_close(cd);
}

} // namespace
} // namespace quorvane
