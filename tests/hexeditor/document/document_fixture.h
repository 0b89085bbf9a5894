#pragma once

// A private temporary folder per test, made the system's temporary folder
// and the state folder for the test's duration, so the store's files can be
// watched in isolation: its documents live in DocumentsDir().

#include "hexeditor/document/document_store.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::testing {

inline std::vector<std::uint8_t> PatternBytes(std::size_t count, unsigned seed = 1)
{
    std::vector<std::uint8_t> bytes(count);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto &b : bytes) {
        x = x * 1664525u + 1013904223u;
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
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(store.GetDataSize()));
    store.ReadBuffer(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
    return bytes;
}

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env.Set("TMPDIR", Dir().string());
        m_env.Set("XDG_STATE_HOME", Dir().string());
    }

    [[nodiscard]] const std::filesystem::path &Dir() const { return m_scratch.Path(); }
    // Where the stores of the test keep their documents and records.
    [[nodiscard]] std::filesystem::path DocumentsDir() const { return Dir() / "quorvane" / "documents"; }

    // Everything in the documents folder, by name.
    [[nodiscard]] std::vector<std::string> DirEntries() const { return NamesIn(DocumentsDir()); }

private:
    ScratchFolder m_scratch{"quorvane-test"};
    // Restored before the folder goes.
    ScopedEnv m_env;
};

} // namespace quorvane::testing
