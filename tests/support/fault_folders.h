#pragma once
// Folders where file operations fail the way a user's disk makes them fail.
// tools/fault-mounts.sh makes real ones in a private mount namespace and
// names them in the environment: a read-only view of a folder (a read-only
// bind mount) and a file system with little room left. Without it, a folder
// and files without write permission stand in for the read-only view; that
// binds every user but root.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quorvane::testing {

inline constexpr const char *kNoReadOnlyFolder =
    "permission bits do not bind root; tools/fault-mounts.sh runs this on a read-only mount";
inline constexpr const char *kNoFullFolder = "needs a small mount; tools/fault-mounts.sh runs this on one";

class ReadOnlyFolder {
public:
    // scratch: a writable folder of the test's own for the fallback.
    explicit ReadOnlyFolder(const std::filesystem::path &scratch)
    {
        const char *view = std::getenv("QUORVANE_READONLY_DIR");
        const char *plant = std::getenv("QUORVANE_READONLY_SOURCE");
        if (view && *view && plant && *plant) {
            m_view = view;
            m_plant = plant;
            m_mounted = true;
        } else if (::geteuid() != 0) {
            m_view = m_plant = scratch / "read-only";
            std::filesystem::create_directories(m_plant);
        }
    }
    ~ReadOnlyFolder()
    {
        std::error_code ignored;
        if (!m_mounted && !m_plant.empty())
            ::chmod(m_plant.c_str(), 0755);
        for (const std::string &name : m_planted) {
            if (!m_mounted)
                ::chmod((m_plant / name).c_str(), 0644);
            std::filesystem::remove(m_plant / name, ignored);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    [[nodiscard]] bool Available() const { return !m_view.empty(); }
    // Where a file named `name` is written before Seal; removed afterwards.
    [[nodiscard]] std::filesystem::path Plant(const std::string &name)
    {
        m_planted.push_back(name);
        return m_plant / name;
    }
    // From now on nothing in the folder can be created or changed.
    void Seal()
    {
        if (m_mounted)
            return;
        for (const std::string &name : m_planted)
            ::chmod((m_plant / name).c_str(), 0444);
        ::chmod(m_plant.c_str(), 0555);
    }
    // The read-only view of `name`.
    [[nodiscard]] std::filesystem::path Path(const std::string &name) const { return m_view / name; }

private:
    std::filesystem::path m_view;
    std::filesystem::path m_plant;
    bool m_mounted = false;
    std::vector<std::string> m_planted;
};

// A folder on a file system with only a little room left (tools/fault-mounts.sh
// makes a 1 MiB one), or nothing.
[[nodiscard]] inline std::optional<std::filesystem::path> NearlyFullFolder()
{
    if (const char *mounted = std::getenv("QUORVANE_FULL_DIR"); mounted && *mounted)
        return std::filesystem::path(mounted);
    return std::nullopt;
}

} // namespace quorvane::testing
