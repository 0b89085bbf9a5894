#pragma once

// What a starting window finds of the documents that windows which died (a
// kill, a power cut, a lost display) left in the private folder.
//
// The rule this room keeps: a leftover document is removed without a
// question only when it is proven equal to the file on disk it came from:
// the same size, then the same bytes, compared in chunks. Every other
// leftover is offered, whatever its record says. The record (the file's
// name and state, whether there were unsaved edits) is a hint for the
// question, never the proof: a stale, damaged or missing record still
// leaves its document to the user. A document with no bytes that names no
// file holds nothing, and goes as well.

#include "hexeditor/document/recovery_record.h"
#include "platform/posix/document_folder.h"
#include "platform/posix/file_stream.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// The document's file on disk now, against what the record says of it.
enum class ImageOnDisk {
    Unknown,   // no file named, or no state of it recorded
    Unchanged, // as it was when the document last read or wrote it
    Changed,   // size, times or identity moved since
    Gone,      // nothing stands at its name
};

// A document to offer. Its lock is held until the object goes, so no other
// starting window offers it at the same time.
struct Leftover {
    std::string documentPath;
    std::optional<RecoveryRecord> record; // nothing when missing or damaged
    ImageOnDisk image = ImageOnDisk::Unknown;
    std::int64_t editTime = 0; // when the document was last written, seconds since the epoch
    FileStream document{-1};
};

// Asked before each leftover and between the chunks of a comparison (a
// leftover may be gigabytes); true ends the work at once, as a termination
// signal asks.
using StopRequest = std::function<bool()>;

// The folders' leftovers, oldest first; those proven equal to their file
// (and empty ones naming none) are removed on the way. A document without a
// record that was written in the last seconds may be one a starting window
// is still describing: it is left for the next start. Stopped, it gives
// none: what was not yet proven equal stays as it was, for the next start.
[[nodiscard]] std::vector<Leftover> CollectLeftovers(const std::vector<DocumentFolder> &folders,
                                                     const StopRequest &stop = {});
[[nodiscard]] std::vector<Leftover> CollectLeftovers(const DocumentFolder &folder, const StopRequest &stop = {});

// Whether the open document holds exactly the bytes of the regular file at
// path, and that file is another one than the document (whatever links
// lead to it); false when that cannot be read, or when stopped first.
[[nodiscard]] bool SameContent(const FileStream &document, const std::string &path, const StopRequest &stop = {});

} // namespace quorvane
