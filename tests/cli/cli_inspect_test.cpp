// quorvane-cli inspect: the inspector's table for one offset, as text and
// as JSON, from a file at any offset or from standard input, and the
// offsets it refuses.
#include "cli/cli_arguments.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quorvane {
namespace {

// Parsing is tested without starting a process. The offset stays the text that was typed, "$104"
// here, so a malformed one is not caught at this stage but when the command runs.
TEST(CliInspectArgumentsTest, ImageThenOffset)
{
    const auto parsed = cli::ParseArguments({"inspect", "--json", "a.bin", "$104"});
    // This has to be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(parsed.arguments) << parsed.error;
    EXPECT_EQ(parsed.arguments->command, cli::Command::Inspect);
    EXPECT_EQ(parsed.arguments->images, std::vector<std::string>{"a.bin"});
    EXPECT_EQ(parsed.arguments->offset, "$104");
    EXPECT_TRUE(parsed.arguments->json);
    EXPECT_EQ(cli::ParseArguments({"inspect", "a.bin"}).error, "inspect needs IMAGE and OFFSET");
    EXPECT_EQ(cli::ParseArguments({"inspect", "a.bin", "1", "2"}).error, "unexpected argument 2");
}

class CliInspectTest : public CliTest {
protected:
    // Three bytes from offset 2 to the end: every value of four bytes or
    // more needs bytes past it.
    void SetUp() override
    {
        // The base set-up is still needed: it keeps the tester's own configuration out and writes
        // m_image, which the standard input test reads.
        CliTest::SetUp();
        m_tail = m_dir / "tail.bin";
        // The two leading zero bytes make a read from the wrong offset visible, as 0 would appear
        // where 33 is expected.
        Save(m_tail, Bytes{0x00, 0x00, 0x21, 0x43, 0xF5});
    }
    fs::path m_tail;
};

// The bytes at offset 2 are 21 43 F5. Little-endian 0x4321 is 17185 and big-endian 0x2143 is 8515,
// which is also the UCS-2 character. Semi-octets swap the digits of each byte, 12 34 5, with F as
// filler. UTF-8 stops before F5, which cannot begin a character. The 24 bits make three GSM
// septets, 0x21, 0x06 and 0x55, shown as !, ù and U.
TEST_F(CliInspectTest, TableOfBothOrdersWithDashesPastTheEnd)
{
    const auto outcome = Run({"inspect", m_tail.string(), "2"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "Offset          0x0002 (2)\n"
                           "Binary          00100001\n"
                           "Int8            33\n"
                           "UInt8           33\n"
                           "Int16 LE        17185\n"
                           "Int16 BE        8515\n"
                           "UInt16 LE       17185\n"
                           "UInt16 BE       8515\n"
                           "Int32 LE        \u2014\n"
                           "Int32 BE        \u2014\n"
                           "UInt32 LE       \u2014\n"
                           "UInt32 BE       \u2014\n"
                           "Int64 LE        \u2014\n"
                           "Int64 BE        \u2014\n"
                           "UInt64 LE       \u2014\n"
                           "UInt64 BE       \u2014\n"
                           "Float32 LE      \u2014\n"
                           "Float32 BE      \u2014\n"
                           "Float64 LE      \u2014\n"
                           "Float64 BE      \u2014\n"
                           "ANSI            !\n"
                           "UTF-8           !C\n"
                           "Semi-octets     12345\n"
                           "IMEI (field 0)  \u2014\n"
                           "GSM 7-bit       !\u00F9U\n"
                           "UCS-2           \u2143\n");
}

TEST_F(CliInspectTest, JsonHasEveryValueAsText)
{
    // "x2" is hexadecimal and names the same offset as the text test's "2". The offset is a JSON
    // number, while the values are strings, which keeps 64-bit integers exact in readers that hold
    // numbers as doubles.
    const auto outcome = Run({"inspect", "--json", m_tail.string(), "x2"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The quotes belong to the constant: a value that does not fit is a string holding a dash, not
    // null, so every key keeps one type.
    const std::string dash = "\"\u2014\"";
    EXPECT_EQ(outcome.out,
              "{\"image\":\"" + m_tail.string() +
                  "\",\"offset\":2,\"binary\":\"00100001\",\"int8\":\"33\",\"uint8\":\"33\",\"int16_le\":\"17185\","
                  "\"int16_be\":\"8515\",\"uint16_le\":\"17185\",\"uint16_be\":\"8515\",\"int32_le\":" +
                  dash + ",\"int32_be\":" + dash + ",\"uint32_le\":" + dash + ",\"uint32_be\":" + dash +
                  ",\"int64_le\":" + dash + ",\"int64_be\":" + dash + ",\"uint64_le\":" + dash +
                  ",\"uint64_be\":" + dash + ",\"float32_le\":" + dash + ",\"float32_be\":" + dash +
                  ",\"float64_le\":" + dash + ",\"float64_be\":" + dash +
                  ",\"ansi\":\"!\",\"utf8\":\"!C\",\"semi_octets\":\"12345\",\"imei\":" + dash +
                  ",\"gsm7\":\"!\u00F9U\",\"ucs2\":\"\u2143\"}\n");
}

// The data is 08 1A 32 54 76 98 10 32 54. After the first byte and the low half of the second, the
// swapped digits read 1 23 45 67 89 01 23 45. The Luhn sum of the first 14 digits is 63, so the
// check digit would be 7 where the image has 5, and the table says so. The offset is in single
// quotes because the shell would otherwise expand $1.
TEST_F(CliInspectTest, FieldZeroFromStandardInputAtAHexOffset)
{
    // Field 0's data bytes begin at 0x18 in the fixture's image.
    const auto outcome =
        Run({"-c", "exec '" + std::string(QUORVANE_CLI) + "' inspect - '$18' < '" + m_image.string() + "'"}, "/bin/sh");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("\nIMEI (field 0)  123456789012345 (check digit should be 7)\n"), std::string::npos)
        << outcome.out;
    EXPECT_TRUE(outcome.out.starts_with("Offset          0x0018 (24)\n")) << outcome.out;
}

TEST_F(CliInspectTest, AnyOffsetOfALargeFile)
{
    // Past the 5,000,004 bytes field searches read, as the window's editor
    // shows them: only the bytes at the offset are read.
    const fs::path large = m_dir / "large.bin";
    // resize_file needs an existing file, so an empty one is saved first; the added length reads
    // as zeros.
    Save(large, Bytes{});
    fs::resize_file(large, 6'000'000);
    {
        // Opening for both reading and writing keeps the length just set; an output-only stream
        // would truncate the file. The inner block closes the stream, so the bytes are written
        // before the tool runs.
        std::fstream file(large, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(5'999'998);
        file.write("\xFF\x7F", 2);
    }
    const auto outcome = Run({"inspect", large.string(), "5999998"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The last two bytes are FF 7F: 0x7FFF is 32767 in little-endian order, and 0xFF7F is -129 as
    // a signed big-endian value.
    EXPECT_NE(outcome.out.find("\nInt16 LE        32767\nInt16 BE        -129\n"), std::string::npos) << outcome.out;
}

// Offsets past 2^31, in a sparse file of 3 GiB: the help says anywhere in
// the file.
TEST_F(CliInspectTest, OffsetsPastTwoGibibytes)
{
    const fs::path sparse = m_dir / "sparse.bin";
    Save(sparse, Bytes{});
    fs::resize_file(sparse, std::uintmax_t{3} << 30);
    {
        std::fstream file(sparse, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(2'500'000'000);
        file.write("\x34\x12", 2);
    }
    // All three spellings mean 2500000000, which is above 2147483647 and would turn negative in a
    // signed 32-bit offset. The bytes 34 12 there read as 0x1234, or 4660.
    for (const char *offset : {"2500000000", "$9502F900", "0x9502f900"}) {
        SCOPED_TRACE(offset);
        const auto outcome = Run({"inspect", sparse.string(), offset});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(outcome.out.starts_with("Offset          0x9502F900 (2500000000)\n")) << outcome.out;
        EXPECT_NE(outcome.out.find("\nInt16 LE        4660\n"), std::string::npos) << outcome.out;
    }
    // 3 GiB is 3221225472 bytes, so 3221225471 is the last valid offset and the size itself is the
    // first one refused.
    const auto json = Run({"inspect", "--json", sparse.string(), "3221225471"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"offset\":3221225471,"), std::string::npos) << json.out;
    const auto past = Run({"inspect", sparse.string(), "3221225472"});
    EXPECT_EQ(past.status, 2);
    EXPECT_EQ(past.err, "quorvane-cli: " + sparse.string() +
                            ": offset 3221225472 ($C0000000) lies past the end: the image holds 3221225472 bytes\n");
}

TEST_F(CliInspectTest, OffsetsRefused)
{
    // With five bytes in the file, 4 is the last valid offset and 5 the nearest refusal. The
    // message for standard input tells where the input ended instead of what an image holds. After
    // "--", -1 is taken as the offset and not as an option. $FFFFFFFF is a readable offset that
    // lies too far, while $8000000000000000, which is 2^63, is refused as not being an offset at
    // all.
    const struct {
        const char *name;
        std::string command;
        std::string err;
    } cases[] = {
        {"past the end", "inspect '" + m_tail.string() + "' 5",
         "quorvane-cli: " + m_tail.string() + ": offset 5 ($5) lies past the end: the image holds 5 bytes\n"},
        {"far past the end", "inspect '" + m_tail.string() + "' '$7FFFFFFF'",
         "quorvane-cli: " + m_tail.string() +
             ": offset 2147483647 ($7FFFFFFF) lies past the end: the image holds 5 bytes\n"},
        {"past the end of standard input", "inspect - 100 < '" + m_tail.string() + "'",
         "quorvane-cli: standard input: offset 100 ($64) lies past the end: the input ends after 5 bytes\n"},
        {"not a number", "inspect '" + m_tail.string() + "' 12x",
         "quorvane-cli: offset 12x: not an offset; write it in decimal (4660) or hexadecimal ($1234, 0x1234 or "
         "x1234)\n"},
        {"negative, after --", "inspect -- '" + m_tail.string() + "' -1",
         "quorvane-cli: offset -1: not an offset; write it in decimal (4660) or hexadecimal ($1234, 0x1234 or "
         "x1234)\n"},
        {"past the end, beyond 32 bits", "inspect '" + m_tail.string() + "' '$FFFFFFFF'",
         "quorvane-cli: " + m_tail.string() +
             ": offset 4294967295 ($FFFFFFFF) lies past the end: the image holds 5 bytes\n"},
        {"beyond 63 bits", "inspect '" + m_tail.string() + "' '$8000000000000000'",
         "quorvane-cli: offset $8000000000000000: not an offset; write it in decimal (4660) or hexadecimal ($1234, "
         "0x1234 or x1234)\n"},
        {"a missing image", "inspect '" + (m_dir / "none.bin").string() + "' 0",
         "quorvane-cli: " + (m_dir / "none.bin").string() + ": No such file or directory\n"},
    };
    for (const auto &c : cases) {
        // The shell is there for the case that redirects standard input. With exec the tool takes
        // the shell's place, so the status is the tool's own.
        const auto outcome = Run({"-c", "exec '" + std::string(QUORVANE_CLI) + "' " + c.command}, "/bin/sh");
        EXPECT_EQ(outcome.status, 2) << c.name;
        // A refused offset must leave standard output empty, so a script never reads part of a
        // table.
        EXPECT_EQ(outcome.out, "") << c.name;
        EXPECT_EQ(outcome.err, c.err) << c.name;
    }
}

TEST_F(CliInspectTest, InTheHelp)
{
    const auto outcome = Run({"--help"});
    // The match includes the line break, so the usage line must end after [--json]; the rest of
    // the help is left free.
    EXPECT_NE(outcome.out.find("quorvane-cli inspect IMAGE OFFSET [--json]\n"), std::string::npos);
}

} // namespace
} // namespace quorvane
