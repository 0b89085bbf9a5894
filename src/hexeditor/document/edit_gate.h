#pragma once

// The one gate every change of the document passes. It refuses what cannot
// happen (anything but an insertion or append on an empty document, any size
// change under NoSizeChange), prepares the store for an accepted edit and
// marks the document modified; accepted or refused, it posts the state
// notification. The edit history is told of each accepted edit by the
// operation itself, which knows its bytes.

#include <cstdint>

namespace quorvane {

class DocumentStore;

// ekBytesOverwritten is a run of bytes written over as many (a paste in the
// overwrite state): it never changes the size, but unlike ekByteChanged it
// leaves no read window to keep in step.
enum TEditKind : std::uint8_t {
    ekByteChanged,
    ekBytesRemoved,
    ekInsertBuffer,
    ekReplaceSelection,
    ekAppendBuffer,
    ekBytesOverwritten
};

// Whether an edit of Kind, writing NewCount and removing or overwriting
// OldCount bytes, may happen on a document of DataSize bytes.
[[nodiscard]] bool IsEditAllowed(TEditKind Kind, std::int32_t NewCount, std::int32_t OldCount,
                                 std::int32_t DataSize, bool NoSizeChange);

// The gate. True: the caller performs the edit at once; false: it does
// nothing. Every edit but an overwrite empties the read window, so the size
// is measured again while the edit changes it. NoSizeChange is THexEditor's
// property of that name.
[[nodiscard]] bool BeginEdit(DocumentStore &Store, TEditKind Kind, std::int32_t NewCount, std::int32_t OldCount,
                             bool NoSizeChange);

} // namespace quorvane
