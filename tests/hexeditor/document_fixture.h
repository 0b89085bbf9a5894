/*
 * Supplies tests with repeatable byte data, conversions between byte vectors, streams and files,
 * and a scratch directory for each test. SetUp creates the directory before pointing two
 * environment variables at it; TearDown puts both back before deleting the tree. Environment
 * variables belong to the whole process, so two tests on this fixture must not run at once in one
 * process.
 */
#pragma once

// A private temporary folder per test, made the system's temporary folder
// and the state folder for the test's duration, so the store's files can be
// watched in isolation: its documents live in DocumentsDir().

#include "hexeditor/document_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::testing {

// Equal seeds give equal bytes on each run, and a shorter result is a prefix of a longer one with
// the same seed. Unsigned arithmetic wraps, which the generator relies on.
inline std::vector<std::uint8_t> PatternBytes(std::size_t count, unsigned seed = 1)
{
    std::vector<std::uint8_t> bytes(count);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto &b : bytes) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat quickly; the
        // lowest one merely alternates.
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

inline std::istringstream StreamOf(const std::vector<std::uint8_t> &bytes)
{
    return std::istringstream(std::string(bytes.begin(), bytes.end()));
}

// Loads `bytes` as the store's document; the test fails if the load does.
inline void LoadBytes(DocumentStore &store, const std::vector<std::uint8_t> &bytes)
{
    auto stream = StreamOf(bytes);
    ASSERT_TRUE(store.LoadFromStream(stream));
}

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> DocumentBytes(DocumentStore &store)
{
    // The buffer gets its full size first, since ReadBuffer fills memory the caller provides.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(store.GetDataSize()));
    store.ReadBuffer(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
    return bytes;
}

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds
        // the real directory name.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        Swap("TMPDIR", m_oldTmpDir, m_dir.string());
        Swap("XDG_STATE_HOME", m_oldStateDir, m_dir.string());
    }

    void TearDown() override
    {
        Restore("TMPDIR", m_oldTmpDir);
        Restore("XDG_STATE_HOME", m_oldStateDir);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    [[nodiscard]] const std::filesystem::path &Dir() const { return m_dir; }
    // Where the stores of the test keep their documents and records.
    [[nodiscard]] std::filesystem::path DocumentsDir() const { return m_dir / "quorvane" / "documents"; }

    // Everything in the documents folder, by name.
    [[nodiscard]] std::vector<std::string> DirEntries() const
    {
        std::vector<std::string> names;
        // With an error code, a folder that does not exist yet yields an empty list instead of an
        // exception.
        std::error_code missing;
        for (const auto &entry : std::filesystem::directory_iterator(DocumentsDir(), missing))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    // Leaves `old` empty when the variable was unset, which lets Restore tell "unset" from "set to
    // an empty string".
    static void Swap(const char *name, std::optional<std::string> &old, const std::string &value)
    {
        if (const char *current = std::getenv(name))
            old = current;
        ::setenv(name, value.c_str(), 1);
    }
    static void Restore(const char *name, const std::optional<std::string> &old)
    {
        if (old)
            ::setenv(name, old->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::filesystem::path m_dir;
    std::optional<std::string> m_oldTmpDir;
    std::optional<std::string> m_oldStateDir;
};

} // namespace quorvane::testing
