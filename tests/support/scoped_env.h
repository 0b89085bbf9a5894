/*
 * Set records a variable's earlier state before changing it, and the destructor plays those
 * records back.
 */
#pragma once
// Sets environment variables for a scope and restores them after.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::testing {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    ~ScopedEnv()
    {
        // Newest first, so a name set twice regains its first value: from 1, setting 2 then 3
        // saves 1 and 2, and restores 2, then 1.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    void Set(const std::string &name, const std::string &value)
    {
        const char *old = std::getenv(name.c_str());
        // Copied before setenv can invalidate old; nullopt means the variable was unset, unlike an
        // empty value.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace quorvane::testing
