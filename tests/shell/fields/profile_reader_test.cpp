/*
 * Checks the reading of one value from INI text, then from files on disk. The text rules are run
 * through both the one-key reader and the whole-section reader, which must agree on each row. The
 * file tests cover a missing file, a folder, a pipe, a device and the size limit: whatever cannot
 * be read yields no value, and some of these cases also carry a problem text.
 */
#include "shell/fields/profile_reader.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <string>

namespace quorvane {
namespace {

TEST(ProfileValueTest, ReadsAsTheWindowsProfileReader)
{
    // Blanks around a value go first, then one matching pair of quotes, so blanks inside the
    // quotes survive. Removing a pair takes two equal quotes at the ends: ""q"" becomes "q", while
    // a lone quote stays.
    const struct {
        const char *name;
        std::string ini;
        const char *section;
        const char *key;
        // nullopt means the key was not found; an empty string means it was found with nothing
        // after the equals sign.
        std::optional<std::string> value;
    } cases[] = {
        {"plain", "[Field Infos]\n251=Network mode\n", "Field Infos", "251", "Network mode"},
        {"section case", "[FIELD infos]\n251=x\n", "Field Infos", "251", "x"},
        {"key case", "[s]\nAbc=x\n", "s", "aBC", "x"},
        {"blanks around names and value", "  [  s  ]  \n  251  =   x y  \t\n", "s", "251", "x y"},
        {"double quotes removed", "[s]\nk=\"  quoted  \"\n", "s", "k", "  quoted  "},
        {"single quotes removed", "[s]\nk='q'\n", "s", "k", "q"},
        {"only one pair removed", "[s]\nk=\"\"q\"\"\n", "s", "k", "\"q\""},
        {"unmatched quotes stay", "[s]\nk=\"q'\n", "s", "k", "\"q'"},
        {"lone quote stays", "[s]\nk=\"\n", "s", "k", "\""},
        {"semicolon and comma stay", "[s]\nk=a; b, c ;d\n", "s", "k", "a; b, c ;d"},
        {"equals sign in value", "[s]\nk=a=b\n", "s", "k", "a=b"},
        {"comment line", "[s]\n;k=commented\nk=real\n", "s", "k", "real"},
        {"indented comment", "[s]\n   ;k=commented\n", "s", "k", std::nullopt},
        {"empty value", "[s]\nk=\n", "s", "k", ""},
        {"CR LF line ends", "[s]\r\nk=v\r\nz=w\r\n", "s", "k", "v"},
        {"last line without end", "[s]\nk=v", "s", "k", "v"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
        {"first key wins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        {"other section", "[a]\nk=1\n[s]\nj=2\n", "s", "k", std::nullopt},
        {"key before any section", "k=1\n[s]\n", "s", "k", std::nullopt},
        {"missing section", "[a]\nk=1\n", "s", "k", std::nullopt},
        {"key is the text as typed", "[s]\n251=a\n$FB=b\n0251=c\n", "s", "$fb", "b"},
        {"typed text keeps its blank", "[s]\n251=a\n", "s", "251 ", "a"},
        {"line without equals sign", "[s]\nk\nk=v\n", "s", "k", "v"},
        {"raw bytes kept", "[s]\nk=\xD0\xE5\xE6\xE8\xEC\n", "s", "k", "\xD0\xE5\xE6\xE8\xEC"},
    };
    // The section read whole answers every key as the one-key reader does.
    for (const auto &c : cases) {
        EXPECT_EQ(ProfileValue(c.ini, c.section, c.key), c.value) << c.name;
        // Keys are matched as text, not as numbers: "$fb" finds $FB=b and not 251=a, although both
        // spell 251.
        EXPECT_EQ(ProfileSection(c.ini, c.section).Value(c.key), c.value) << c.name << " (whole section)";
    }
}

TEST(ReadProfileStringTest, ReadsAFileAndToleratesItsAbsence)
{
    // The macro names a folder, which is also why it serves below as the path that is not a file.
    const std::string path = std::string(QUORVANE_TEST_DATA) + "/infos.ini";
    // "Режим сети; GSM, DCS" in Windows-1251.
    EXPECT_EQ(ReadProfileString(path, "Field Infos", "251"),
              "\xD0\xE5\xE6\xE8\xEC \xF1\xE5\xF2\xE8; GSM, DCS");
    // Values come back in the file's own bytes with no conversion, so the expected text is spelled
    // in escapes.
    EXPECT_EQ(ReadProfileString(path, "Field Infos", "1000"), "\xD1\xEB\xF3\xE6\xE5\xE1\xED\xEE\xE5 \xEF\xEE\xEB\xE5");
    EXPECT_EQ(ReadProfileString(path, "Field Infos", "7"), std::nullopt);
    // A missing file looks the same to the caller as a missing key.
    EXPECT_EQ(ReadProfileString(path + ".missing", "Field Infos", "251"), std::nullopt);
    EXPECT_EQ(ReadProfileString(QUORVANE_TEST_DATA, "Field Infos", "251"), std::nullopt);
}

class ProfileFileTest : public ::testing::Test {
protected:
    testing::ScratchFolder m_scratch{"quorvane-ini"};
    // Refers to the scratch folder's path, so it has to be declared after m_scratch.
    const std::filesystem::path &m_dir = m_scratch.Path();
};

TEST_F(ProfileFileTest, OnlyARegularFileOfSaneSizeIsRead)
{
    namespace fs = std::filesystem;
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a reader that simply opened it would hang the test.
    const fs::path fifo = m_dir / "pipe.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Growing the file pads it with zero bytes after the key's line, so the key stays readable at
    // any size used here.
    const auto sized = [&](const char *name, std::uintmax_t size) {
        const fs::path path = m_dir / name;
        std::ofstream(path) << "[Field Infos]\n1=One\n";
        fs::resize_file(path, size);
        return path;
    };
    // The limit is inclusive: 16 << 20 is 16777216 bytes and is read, 16777217 is refused.
    const struct {
        const char *name;
        fs::path path;
        bool read;
        // Missing files and folders are passed over quietly with an empty problem; a pipe, a
        // device or an oversized file has to be explained.
        std::string problem;
    } cases[] = {
        {"AtTheLimit", sized("limit.ini", std::uintmax_t{16} << 20), true, ""},
        {"OverTheLimit", sized("over.ini", (std::uintmax_t{16} << 20) + 1), false,
         "It holds 16777217 bytes; description files of at most 16 MiB are read."},
        {"Fifo", fifo, false, "It is a named pipe (FIFO); only regular files are opened."},
        {"EndlessDevice", "/dev/zero", false, "It is a character device; only regular files are opened."},
        {"Missing", m_dir / "missing.ini", false, ""},
        {"Folder", m_dir, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const ProfileFile file = ReadProfileFile(c.path.string());
        // /dev/zero never reports an end, so a read without a type check or a bound would run on.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(file.text.has_value(), c.read);
        EXPECT_EQ(file.problem, c.problem);
        // The one-value reader must accept and refuse the same paths, though it cannot say why.
        EXPECT_EQ(ReadProfileString(c.path.string(), "Field Infos", "1"),
                  c.read ? std::optional<std::string>("One") : std::nullopt);
    }
}

} // namespace
} // namespace quorvane
