/*
 * Encodes each byte string of a table with Base64 and compares the text, printing the bytes of a
 * mismatch.
 */
#include "cli/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::cli {
namespace {

TEST(Base64Test, TheVectorsOfRfc4648AndBytesOfEveryValue)
{
    const struct {
        // One row gives its length of 3, since a plain literal would end at its leading zero byte.
        std::string bytes;
        const char *text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
        {"x\xE9.bin", "eOkuYmlu"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Base64(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
}

} // namespace
} // namespace quorvane::cli
