/*
 * Saves the process-wide current path, switches it, and restores it on destruction, so nested
 * scopes must end in reverse order.
 */
#pragma once
// Works in another folder for a scope and goes back after.

#include <filesystem>

#include <gtest/gtest.h>

namespace quorvane::testing {

class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path &folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder()
    {
        std::error_code error;
        // An exception leaving a destructor would terminate the program, so a failed return is
        // reported as a test failure.
        std::filesystem::current_path(m_previous, error);
        EXPECT_FALSE(error) << error.message();
    }
    ScopedWorkingFolder(const ScopedWorkingFolder &) = delete;
    ScopedWorkingFolder &operator=(const ScopedWorkingFolder &) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace quorvane::testing
