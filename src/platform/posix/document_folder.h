#pragma once

// The private folder that holds the editor's temporary documents, and the
// small record kept beside each of them so that the edits of a window that
// died (a kill, a power cut, a lost display) can be offered back.
//
// The folder is $XDG_STATE_HOME/quorvane/documents (~/.local/state/... by
// default): on disk, so it survives a reboot, and nobody else's business.
// When that cannot be used, $TMPDIR/quorvane-UID (else /tmp/quorvane-UID).
// Either is used only when it is a real folder, owned by the user and closed
// to everybody else; a shared folder would let another user plant names.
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

// What a document's record says about it.
struct RecoveryRecord {
    std::string imagePath;       // the file the document came from or was saved to; empty when unknown
    std::int64_t imageSize = -1; // the image's size when it was opened or saved, -1 when unknown
    std::int64_t imageTime = 0;  // its modification time then, seconds since the epoch
    bool modified = false;       // the document holds edits that were never saved

    friend bool operator==(const RecoveryRecord &, const RecoveryRecord &) = default;
};

[[nodiscard]] std::string RecordText(const RecoveryRecord &record);
// Nothing when the text is not a complete record.
[[nodiscard]] std::optional<RecoveryRecord> ParseRecord(std::string_view text);

// A modified document whose window no longer lives. Its lock is held until
// the object goes, so no other starting window offers it at the same time.
struct Leftover {
    std::string documentPath;
    RecoveryRecord record;
    std::int64_t editTime = 0; // when the document was last written, seconds since the epoch
    FileStream document{-1};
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

    // The document name made from a tick count: 8 hex digits and ".QHTF".
    [[nodiscard]] std::string NameFor(std::uint32_t tick) const;
    // The first name from tick on that nothing stands at; tick moves to it.
    // Empty, with the reason in problem, when the folder cannot be searched.
    [[nodiscard]] std::string FreeName(std::uint32_t &tick, std::string &problem) const;
    // Creates a new, empty, owner-only, locked document at the first free
    // name from tick on; tick and path move to it. Raises
    // std::runtime_error with a message for the user.
    [[nodiscard]] FileStream CreateDocument(std::uint32_t &tick, std::string &path) const;

    // The record's place beside a document.
    [[nodiscard]] static std::string RecordPathOf(const std::string &documentPath);
    // Replaces the record whole (a new file renamed over the old one).
    static bool WriteRecord(const std::string &documentPath, const RecoveryRecord &record);
    // Removes a document and its record.
    static void RemoveDocument(const std::string &documentPath);

    // Documents of windows that no longer live. Unmodified ones, records
    // without a document and half-written records are removed on the way;
    // modified ones are returned, oldest first, each locked.
    [[nodiscard]] std::vector<Leftover> CollectLeftovers() const;

private:
    std::string m_path;
    std::string m_problem;
};

} // namespace quorvane
