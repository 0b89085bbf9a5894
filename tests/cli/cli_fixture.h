#pragma once

// Runs the built quorvane-cli as a script would, in a temporary folder of
// its own, with stdout and stderr captured.

#include "shell/fields/field_image_builder.h"
#include "support/program_run.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

namespace fs = std::filesystem;
using test_support::FieldImageBuilder;
using Bytes = std::vector<std::uint8_t>;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const fs::path &path)
{
    return testing::SlurpFile(path);
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // infos.ini is looked for in the user's config folder too: keep the
        // tester's own out of the results.
        m_env.Set("XDG_CONFIG_HOME", (m_dir / "config").string());
        m_image = m_dir / "phone.bin";
        Save(m_image, FieldImageBuilder(0x2000)
                          .Record(0x1234, 251, 0x02, Bytes{0x0A, 0x1B, 0x2C})
                          .Record(20, 0, 0x08, Bytes{0x08, 0x1A, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x54})
                          .Record(0x300, 16383, 0x00, Bytes{0x77})
                          .Bytes());
    }
    static void Save(const fs::path &path, const Bytes &bytes)
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    // Runs `program` (the built tool unless given) with stdout and stderr
    // captured in files.
    Outcome Run(std::vector<std::string> args, const std::string &program = QUORVANE_CLI) const
    {
        const testing::ProgramOutcome run = testing::RunProgram(program, std::move(args), m_dir);
        return {run.status, run.out, run.err};
    }

    void TearDown() override
    {
        for (const auto &[folder, perms] : m_opened)
            fs::permissions(folder, perms);
    }
    // Lets other users reach the test's folder: each folder above it that
    // they cannot search may be searched until the test ends.
    void OpenTheWayToOthers()
    {
        for (fs::path p = m_dir; p.has_relative_path(); p = p.parent_path()) {
            const auto perms = fs::status(p).permissions();
            if ((perms & fs::perms::others_exec) == fs::perms::none) {
                m_opened.emplace_back(p, perms);
                fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
            }
        }
    }

    [[nodiscard]] std::string Infos() const { return std::string(QUORVANE_TEST_DATA) + "/infos.ini"; }
    [[nodiscard]] std::vector<std::string> Names() const { return testing::NamesIn(m_dir); }

    testing::ScratchFolder m_scratch{"quorvane-cli"};
    const fs::path &m_dir = m_scratch.Path();
    // Restored before the folder goes.
    testing::ScopedEnv m_env;
    fs::path m_image;
    std::vector<std::pair<fs::path, fs::perms>> m_opened;
};

} // namespace quorvane
