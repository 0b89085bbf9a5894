// Every test and benchmark program runs with a temporary folder and a state
// folder of its own, removed when the program ends: the editor's documents
// and their records go there instead of the user's ~/.local/state or /tmp.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateStateFolder {
public:
    PrivateStateFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "quorvane-run-XXXXXX").string();
        if (error || ::mkdtemp(pattern.data()) == nullptr)
            return;
        m_folder = pattern;
        ::setenv("TMPDIR", m_folder.c_str(), 1);
        ::setenv("XDG_STATE_HOME", m_folder.c_str(), 1);
    }
    ~PrivateStateFolder()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    PrivateStateFolder(const PrivateStateFolder &) = delete;
    PrivateStateFolder &operator=(const PrivateStateFolder &) = delete;

private:
    std::string m_folder;
};

const PrivateStateFolder g_folder;

} // namespace
