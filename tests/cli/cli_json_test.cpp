// quorvane-cli's machine-readable output: find --json, list and diff, as a
// script reads them.

#include "cli/cli_fixture.h"

#include "cli/base64.h"

namespace quorvane {
namespace {

// The tests use the base fixture's image as it is; the smaller or changed images they need are
// made inside each test.
class CliJsonTest : public CliTest {};

TEST_F(CliJsonTest, FindGivesOneObjectPerImage)
{
    const auto cut = m_dir / "cut.bin";
    // The image is 48 bytes long. A record at 40 has its data at 44, so 4 of the 16 data bytes fit
    // inside it: the two given here and two FF bytes.
    Save(cut, FieldImageBuilder(0x30).Record(0x28, 251, 0x0F, Bytes{1, 2}).Bytes());
    const std::string image = m_image.string();
    // The statuses tell a script the outcome: 0 for found, 1 for absent and 2 for a number that
    // cannot be read. "-1" is reported as id 16383, its value in 14 bits. The last case needs a
    // raw string with its own delimiter, because the message contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    const struct {
        const char *number;
        std::string path;
        int status;
        std::string json;
    } cases[] = {
        {"0", image, 0,
         R"({"image":")" + image + R"(","number":"0","id":0,"found":true,"description":"IMEI","address":24,)"
                                   R"("length":9,"data":"081A32547698103254","imei":"123456789012345","notes":[]})"},
        {"251", image, 0,
         R"({"image":")" + image + R"(","number":"251","id":251,"found":true,"description":"Режим сети; GSM, DCS",)"
                                   R"("address":4664,"length":3,"data":"0A1B2C","notes":[]})"},
        {"-1", image, 0,
         R"({"image":")" + image + R"(","number":"-1","id":16383,"found":true,"description":"","address":772,)"
                                   R"("length":1,"data":"77","notes":[]})"},
        {"1000", image, 1,
         R"({"image":")" + image + R"(","number":"1000","id":1000,"found":false,"description":"Служебное поле","notes":[]})"},
        {"251", cut.string(), 0,
         R"({"image":")" + cut.string() + R"(","number":"251","id":251,"found":true,"description":"Режим сети; GSM, DCS",)"
                                          R"("address":44,"length":16,"data":"0102FFFF",)"
                                          R"("notes":["Only 4 of 16 data bytes lie inside the image"]})"},
        {"12a", image, 2,
         R"({"image":")" + image + R"j(","number":"12a","error":"Enter DEC (251 or 231 ...) or HEX ($1F or $BD ...)"})j"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const auto outcome = Run({"find", "--json", c.path, c.number, "--infos", Infos()});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.json + "\n");
        // Under --json even the unreadable number is reported as an object on standard output, so
        // standard error stays empty in every case.
        EXPECT_EQ(outcome.err, "");
    }
}

TEST_F(CliJsonTest, ListPrintsEveryFieldInAddressOrder)
{
    auto outcome = Run({"list", m_image.string()});
    EXPECT_EQ(outcome.status, 0);
    // The order is by address, 0018, 0304, 1238, and neither by id nor by the order in which the
    // fixture adds its records (251, 0, 16383).
    EXPECT_EQ(outcome.out, "0 ADDR 0018 LEN 09\n16383 ADDR 0304 LEN 01\n251 ADDR 1238 LEN 03\n");

    const auto cut = m_dir / "cut.bin";
    Save(cut, FieldImageBuilder(0x30).Record(0x28, 5, 0x0F).Bytes());
    // "present" appears just for the field that is cut off, with the count of its bytes inside the
    // image; a complete field has no such key.
    outcome = Run({"list", "--json", m_image.string(), cut.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, R"({"image":")" + m_image.string() +
                               R"(","fields":[{"id":0,"address":24,"length":9},{"id":16383,"address":772,"length":1},)"
                               R"({"id":251,"address":4664,"length":3}]})"
                               "\n"
                               R"({"image":")" + cut.string() +
                               R"(","fields":[{"id":5,"address":44,"length":16,"present":4}]})"
                               "\n");

    // With more than one image each line starts with the image's path. The text gives lengths in
    // hexadecimal, so LEN 10 is the 16 that the JSON shows.
    outcome = Run({"list", m_image.string(), cut.string()});
    EXPECT_EQ(outcome.out, m_image.string() + ": 0 ADDR 0018 LEN 09\n" + m_image.string() + ": 16383 ADDR 0304 LEN 01\n" +
                               m_image.string() + ": 251 ADDR 1238 LEN 03\n" + cut.string() +
                               ": 5 ADDR 002C LEN 10 (only 4 bytes inside the image)\n");
}

TEST_F(CliJsonTest, DiffNamesEachFieldThatDiffersAndHow)
{
    const auto broken = m_dir / "broken.bin";
    // Against the fixture's image, field 251 moves from 0x1234 to 0x1240 and its last byte
    // changes, field 7 is new and field 16383 is gone. Field 0 is identical, so it must not be
    // mentioned.
    Save(broken, FieldImageBuilder(0x2000)
                     .Record(0x1240, 251, 0x02, Bytes{0x0A, 0x1B, 0x2D})
                     .Record(20, 0, 0x08, Bytes{0x08, 0x1A, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x54})
                     .Record(0x500, 7, 0x01, Bytes{0x01, 0x02})
                     .Bytes());
    auto outcome = Run({"diff", m_image.string(), broken.string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    // The lines go by id, 7, 251, 16383, although field 7 lies at a lower address than 251 in B
    // and 16383 lies lower than 251 in A.
    EXPECT_EQ(outcome.out, "7 only in B: ADDR 0504 LEN 02 DATA 0102\n"
                           "251 differs in address, data: A ADDR 1238 LEN 03 DATA 0A1B2C; B ADDR 1244 LEN 03 DATA 0A1B2D\n"
                           "16383 only in A: ADDR 0304 LEN 01 DATA 77\n");

    outcome = Run({"diff", "--json", m_image.string(), broken.string()});
    EXPECT_EQ(outcome.status, 1);
    // The side that lacks the field is null, and "differs" then names presence alone. Addresses
    // are decimal here: 1284 is 0x0504 and 4676 is 0x1244.
    EXPECT_EQ(outcome.out,
              R"({"id":7,"differs":["presence"],"a":null,"b":{"address":1284,"length":2,"data":"0102"}})"
              "\n"
              R"({"id":251,"differs":["address","data"],"a":{"address":4664,"length":3,"data":"0A1B2C"},)"
              R"("b":{"address":4676,"length":3,"data":"0A1B2D"}})"
              "\n"
              R"({"id":16383,"differs":["presence"],"a":{"address":772,"length":1,"data":"77"},"b":null})"
              "\n");

    // Equal images give status 0 and no output, so a script can rely on the status alone, as with
    // diff.
    outcome = Run({"diff", m_image.string(), m_image.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
}

TEST_F(CliJsonTest, DiffNamesBothUnreadableImages)
{
    const auto a = (m_dir / "a.bin").string();
    const auto b = (m_dir / "b.bin").string();
    // Neither file exists. Both must be named in one run, and status 2 keeps a failure apart from
    // the 1 that means the images differ.
    const auto outcome = Run({"diff", a, b});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "quorvane-cli: " + a + ": No such file or directory\nquorvane-cli: " + b +
                               ": No such file or directory\n");
}

TEST_F(CliJsonTest, NamesThatAreNotUtf8StayValidJson)
{
    // The byte E9 followed by a dot is not well-formed UTF-8. In the JSON it becomes U+FFFD, whose
    // UTF-8 bytes are EF BF BD.
    const auto latin1 = m_dir / "x\xE9.bin";
    fs::copy_file(m_image, latin1);
    const auto outcome = Run({"list", "--json", latin1.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with(R"({"image":")" + (m_dir / "x\xEF\xBF\xBD.bin").string() + "\""))
        << outcome.out;
}

// Beside the readable name, a name that is not UTF-8 comes with its bytes,
// so a script can open the very file; a UTF-8 name does not need them.
TEST_F(CliJsonTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    const auto latin1 = (m_dir / "x\xE9.bin").string();
    fs::copy_file(m_image, latin1);
    // The encoded bytes are those of the whole path as passed to the tool, folder included, and
    // not of the file name alone.
    const std::string members = R"("image":")" + (m_dir / "x\xEF\xBF\xBD.bin").string() + R"(","image_bytes":")" +
                                cli::Base64(latin1) + "\"";
    const std::string plain = R"({"image":")" + m_image.string() + "\",";
    // The image with the odd name comes first in each command, so its object is expected on the
    // first line and the plain one on the second. The searched bytes 0A1B2C are field 251's data,
    // present in both copies, so all three commands end with status 0.
    const struct {
        const char *name;
        std::vector<std::string> args;
    } cases[] = {
        {"find", {"find", "--json", "-n", "251", latin1, m_image.string()}},
        {"list", {"list", "--json", latin1, m_image.string()}},
        {"search", {"search", "--json", "--hex", "0A1B2C", latin1, m_image.string()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        const auto lineEnd = outcome.out.find('\n');
        // Without this stop a missing line break would make lineEnd + 1 wrap to 0, and the check
        // of the second line would look at the first.
        ASSERT_NE(lineEnd, std::string::npos);
        EXPECT_TRUE(outcome.out.starts_with("{" + members + ",")) << outcome.out;
        EXPECT_TRUE(outcome.out.substr(lineEnd + 1).starts_with(plain)) << outcome.out;
        // The search starts at the line break because the first line does hold the key; after it
        // the key must not appear.
        EXPECT_EQ(outcome.out.find("image_bytes", lineEnd), std::string::npos);
    }
}

} // namespace
} // namespace quorvane
