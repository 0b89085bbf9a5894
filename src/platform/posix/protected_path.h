#pragma once

// Where a file is to be written: the folder it lies in, held open, and its
// name there. The path is walked one name at a time from a folder held open,
// as the kernel resolves it, so no folder on the way can be swapped for a
// link between a look and a use. Every symbolic link on the way, in any
// folder of the path and not only the last name, is followed only where the
// kernel's protected-symlinks rule would follow it: in a sticky folder that
// anyone may write to (/tmp), only links of the user or of the folder's
// owner lead on; another user's link there is refused. A last name that
// does not exist (or a link to a name that does not) is the file to create.

#include <sys/stat.h>

#include <string>

namespace quorvane {

class ProtectedPath {
public:
    ProtectedPath() = default;
    ~ProtectedPath();
    ProtectedPath(const ProtectedPath &) = delete;
    ProtectedPath &operator=(const ProtectedPath &) = delete;

    // False, with ErrorNumber and ErrorText set, when the path cannot be
    // walked: a missing folder, a loop of links, a refused link, or a last
    // name that is a folder.
    [[nodiscard]] bool Resolve(const std::string &path);

    // The folder, open for use as the folder of *at calls.
    [[nodiscard]] int Folder() const { return m_folder; }
    // The file's name in Folder(), never a link to be followed.
    [[nodiscard]] const std::string &Name() const { return m_name; }
    // The file the name holds now, open without access (O_PATH); -1 when
    // there is none yet.
    [[nodiscard]] int File() const { return m_file; }
    // The file's status when File() is open.
    [[nodiscard]] const struct stat &FileStatus() const { return m_status; }

    [[nodiscard]] int ErrorNumber() const { return m_errorNumber; }
    [[nodiscard]] const std::string &ErrorText() const { return m_errorText; }

private:
    bool Fail(int errorNumber);
    bool Fail(int errorNumber, std::string text);
    void Close();

    int m_folder = -1;
    int m_file = -1;
    std::string m_name;
    struct stat m_status {};
    int m_errorNumber = 0;
    std::string m_errorText;
};

} // namespace quorvane
