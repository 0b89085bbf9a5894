#pragma once

// Filling a new document from an image file behind the view: the document
// is usable at once, and its bytes are copied from the image in chunks,
// each when it is first needed (a paint, a read) or when the next step
// comes, inside the kernel. The store reads the document only through
// chunks this room has copied, so everything shown was copied first.
//
// The image is watched throughout (size, modification and change time,
// device and inode, and a read lease where the user may take one, since a
// write under way when the fill began shows in none of the others): every
// chunk is checked after it was copied, and a chunk copied after the image
// changed is never used. An image some program holds open for writing when
// the fill begins fails it at once. From the first change
// on the fill has failed for good: the document can no longer be completed
// as the version it began with, and its owner drops it.
//
// The document's own file is the store's; this room only writes into it.
// Its pages are left to the kernel's own timing: a document closed within
// half a minute is never written to the disk at all, and one written back
// while a save runs would take the disk from the save.

#include "platform/posix/file_identity.h"
#include "platform/posix/read_lease.h"

#include <cstdint>
#include <vector>

namespace quorvane {

class DocumentFill {
public:
    // Bytes copied per chunk, the unit a read waits for.
    static constexpr std::int64_t kChunk = std::int64_t{4} << 20;
    // Chunks copied per step behind the view: large enough for the kernel's
    // copy to run at full speed, small enough that events wait little.
    static constexpr int kChunksPerStep = 4;

    // Fills `document` (open for writing, already `identity.size` bytes
    // long) from `image`, whose descriptor this object takes and closes;
    // `identity` is the image's state when the fill began.
    DocumentFill(int image, int document, const FileIdentity &identity);
    ~DocumentFill();
    DocumentFill(const DocumentFill &) = delete;
    DocumentFill &operator=(const DocumentFill &) = delete;

    // Copies what is missing of [pos, pos + count); false when some of it
    // is missing and the fill failed (now or before): then those bytes
    // cannot be had. Chunks copied before the failure stay usable.
    [[nodiscard]] bool Ensure(std::int64_t pos, std::int64_t count);
    // Copies the next chunks not yet copied; false when nothing is left or
    // the fill failed.
    bool Step();
    // Copies everything left; false when the fill failed.
    [[nodiscard]] bool Complete();
    [[nodiscard]] bool Done() const { return m_left == 0 && !m_failed; }
    [[nodiscard]] bool Failed() const { return m_failed; }
    // Failed from the start: some program held the image open for writing.
    [[nodiscard]] bool BeingWritten() const { return m_beingWritten; }
    // Whether the chunks holding [pos, pos + count) are all copied.
    [[nodiscard]] bool Copied(std::int64_t pos, std::int64_t count) const;
    [[nodiscard]] std::int64_t Size() const { return m_identity.size; }
    // Bytes copied so far.
    [[nodiscard]] std::int64_t CopiedBytes() const;

private:
    bool CopyChunks(std::size_t first, std::size_t count);
    [[nodiscard]] bool ImageUnchanged() const;
    void CloseImage();

    int m_image = -1;
    int m_document = -1;
    FileIdentity m_identity;
    std::vector<bool> m_copied; // per chunk
    std::size_t m_left = 0;     // chunks not yet copied
    std::size_t m_next = 0;     // where the steps go on
    bool m_failed = false;
    bool m_beingWritten = false;
    ReadLease m_lease;
};

} // namespace quorvane
