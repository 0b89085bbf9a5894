#pragma once

// The small record kept beside each private document, naming the file the
// document came from (or was last saved to) as that file was then, and
// whether the document held unsaved edits. It is a hint for the question a
// starting window asks about a leftover document; it never decides alone
// whether a document may go (see recovery.h).

#include "platform/posix/file_identity.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

struct RecoveryRecord {
    std::string imagePath;             // empty when the document has no file
    std::optional<FileIdentity> image; // the file as it was when read or written; nothing when unknown
    bool modified = false;             // the document held edits that were never saved

    friend bool operator==(const RecoveryRecord &, const RecoveryRecord &) = default;
};

[[nodiscard]] std::string RecordText(const RecoveryRecord &record);
// Nothing when the text is not a complete record of a version this program
// knows. Records of the first version name the file's size and time only;
// they are read with the file's identity unknown.
[[nodiscard]] std::optional<RecoveryRecord> ParseRecord(std::string_view text);

} // namespace quorvane
