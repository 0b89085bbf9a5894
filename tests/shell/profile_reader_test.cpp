/*
 * Checks value lookup in INI text and in a file for the reader declared in shell/profile_reader.h.
 * A table feeds small texts straight to ProfileValue, and the second test goes through
 * ReadProfileString with a real data file, where anything that cannot be found or read comes back
 * as nullopt.
 */
#include "shell/profile_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(ProfileValueTest, ReadsAsTheWindowsProfileReader)
{
    // A semicolon starts a comment only as the first non-blank character of a line; inside a value
    // it is kept. Only the first equals sign splits a line, so k=a=b gives "a=b", and a line
    // without one is skipped. Section and key names ignore case, and of two equal keys the first
    // counts.
    const struct {
        const char *name;
        // A std::string here, since the text is the reader's whole input, line ends and byte order
        // mark included.
        std::string ini;
        const char *section;
        const char *key;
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
    // The row "251 " shows that a trailing blank in the requested key does not stop it from
    // matching 251=a.
    for (const auto &c : cases)
        EXPECT_EQ(ProfileValue(c.ini, c.section, c.key), c.value) << c.name;
}

TEST(ReadProfileStringTest, ReadsAFileAndToleratesItsAbsence)
{
    const std::string path = std::string(QUORVANE_TEST_DATA) + "/infos.ini";
    // "Режим сети; GSM, DCS" in Windows-1251.
    EXPECT_EQ(ReadProfileString(path, "Field Infos", "251"),
              "\xD0\xE5\xE6\xE8\xEC \xF1\xE5\xF2\xE8; GSM, DCS");
    EXPECT_EQ(ReadProfileString(path, "Field Infos", "1000"), "\xD1\xEB\xF3\xE6\xE5\xE1\xED\xEE\xE5 \xEF\xEE\xEB\xE5");
    // The file exists and is readable, so this covers an absent key alone; the next two lines
    // cover a path with no file and a path that is a folder.
    EXPECT_EQ(ReadProfileString(path, "Field Infos", "7"), std::nullopt);
    EXPECT_EQ(ReadProfileString(path + ".missing", "Field Infos", "251"), std::nullopt);
    EXPECT_EQ(ReadProfileString(QUORVANE_TEST_DATA, "Field Infos", "251"), std::nullopt);
}

} // namespace
} // namespace quorvane
