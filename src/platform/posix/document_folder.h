#pragma once

// The private folder that holds the editor's temporary documents and the
// small record beside each of them (hexeditor/recovery_record.h): where it
// is, and the file operations on its names.
//
// The folder is $XDG_STATE_HOME/quorvane/documents (~/.local/state/... by
// default): on disk, so it survives a reboot, and nobody else's business.
// When that cannot be used, $TMPDIR/quorvane-UID (else /tmp/quorvane-UID).
// Either is used only when it is a real folder, owned by the user and closed
// to everybody else; a shared folder would let another user plant names.
// Documents left behind are looked for in both, so that those kept in the
// fallback while the state folder could not be used are found once it can.
//
// A document is locked (flock) for as long as its store keeps it open: an
// unlocked document belongs to a window that no longer lives.

#include "platform/posix/file_stream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// A document file that no live window holds, locked for as long as the
// object lives, so that no other starting window looks at it meanwhile.
struct OrphanDocument {
    std::string path;
    FileStream file{-1};
    std::int64_t size = 0;
    std::int64_t editTime = 0;   // last written, seconds since the epoch
    std::int64_t changeTime = 0; // last status change, seconds since the epoch
};

class DocumentFolder {
public:
    // Finds the folder, creating what is missing; never raises. A folder
    // that cannot be used leaves Usable() false and says why in Problem().
    [[nodiscard]] static DocumentFolder Locate();
    // A folder given as it is, under the same checks (for tests and tools).
    [[nodiscard]] static DocumentFolder At(const std::string &folder);

    [[nodiscard]] bool Usable() const { return m_problem.empty(); }
    // The folder with a trailing "/"; empty when none is usable.
    [[nodiscard]] const std::string &Path() const { return m_path; }
    // "Cannot create temporary file ..." with the folders tried and the
    // reasons; empty when the folder is usable.
    [[nodiscard]] const std::string &Problem() const { return m_problem; }
    // Why Locate took the fallback: which state folder is not used, what
    // is wrong with it, and where unsaved edits go instead. Empty when the
    // state folder is used, or nothing is (Problem() says why then).
    [[nodiscard]] const std::string &Notice() const { return m_notice; }

    // The folders documents of windows that died may lie in, for a start to
    // look through: the state folder and the fallback, each that exists
    // and passes the checks above. Nothing is made for looking.
    [[nodiscard]] static std::vector<DocumentFolder> Searched();

    // The document name made from a tick count: 8 hex digits and ".QHTF".
    [[nodiscard]] std::string NameFor(std::uint32_t tick) const;
    // The first name from tick on that nothing stands at; tick moves to it.
    // Empty, with the reason in problem, when the folder cannot be searched.
    [[nodiscard]] std::string FreeName(std::uint32_t &tick, std::string &problem) const;
    // Creates a new, empty, owner-only, locked document at the first free
    // name from tick on; tick and path move to it. Raises
    // std::runtime_error with a message for the user.
    [[nodiscard]] FileStream CreateDocument(std::uint32_t &tick, std::string &path) const;

    // A new, owner-only, locked file in the folder that has no name yet, so
    // that nothing is left behind if the program dies before Link. Holds
    // no descriptor (-1) where the file system cannot make one.
    [[nodiscard]] FileStream CreateUnnamed() const;
    // Gives a file of CreateUnnamed the name `path`; 0 or the errno
    // (EEXIST when something stands there).
    [[nodiscard]] static int Link(const FileStream &file, const std::string &path);

    // The record's place beside a document.
    [[nodiscard]] static std::string RecordPathOf(const std::string &documentPath);
    // Replaces the record whole: a new file, synced, renamed over the old
    // one, and the folder synced, so a crash leaves the old record or the
    // new one. 0 or the errno of the step that failed.
    [[nodiscard]] static int WriteRecord(const std::string &documentPath, std::string_view text);
    // The record's text; nothing when there is none or it is not a small
    // regular file of this user.
    [[nodiscard]] static std::optional<std::string> ReadRecord(const std::string &documentPath);
    // Removes a document and its record.
    static void RemoveDocument(const std::string &documentPath);

    // The documents of windows that no longer live, each opened and locked,
    // oldest first. Records whose document is gone are removed on the way;
    // no document is.
    [[nodiscard]] std::vector<OrphanDocument> ClaimOrphans() const;

private:
    std::string m_path;
    std::string m_problem;
    std::string m_notice;
};

} // namespace quorvane
