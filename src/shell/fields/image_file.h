#pragma once

// A BIN file opened for the Open command and for quorvane-cli. Only a
// regular file is read: it is opened without blocking and its type checked
// before a byte is read, so a pipe, a device or a socket is refused at once
// instead of hanging the caller or filling memory and disk.
//
// A file that changes while it is read is noticed and refused rather than
// loaded torn. What was seen at opening (size, modification and change time)
// is kept and writes are watched from then on, which catches every write
// that starts after the opening or ends before the check. A write that
// spans the whole read (one long write() call, held up by the disk: its
// time is set as it starts, its inotify event comes as it ends) shows in
// neither. Where the user may lease the file (own files, local disks) the
// read holds a read lease, so nobody writes unnoticed, and a file that some
// program holds open for writing is refused as being written. Where no
// lease can be had (another user's file, a file system without leases),
// the bytes used are read a second time and compared before the check,
// after a write under way has ended where the file system lets that be
// seen (platform/posix/write_barrier.h: ext4, btrfs, tmpfs): the write then
// shows in the bytes it changed. On other file systems a write under way
// moves on between the two reads; only a writer stalled for the whole of
// both can still go unseen there.

#include "platform/posix/read_lease.h"
#include "platform/posix/write_watch.h"
#include "shell/fields/memory_image.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace quorvane {

// The largest file the editor can hold: its offsets are 32-bit signed.
inline constexpr std::int64_t kMaxDocumentFileSize = std::numeric_limits<std::int32_t>::max();

class ImageFile {
public:
    ImageFile() = default;
    ~ImageFile();
    ImageFile(const ImageFile &) = delete;
    ImageFile &operator=(const ImageFile &) = delete;

    // Opens path for reading. False when it cannot be opened or is not a
    // regular file; ErrorText then says why.
    [[nodiscard]] bool Open(const std::string &path);
    [[nodiscard]] int Handle() const { return m_fd; }
    // The file's length when it was opened.
    [[nodiscard]] std::int64_t Size() const { return static_cast<std::int64_t>(m_opened.st_size); }
    [[nodiscard]] const std::string &ErrorText() const { return m_errorText; }

    // Reads the file's first ImageCapacity bytes into a new image, sized to
    // them, and swaps it in only when the read succeeded and the file is
    // still as it was opened: `image` is left as it was otherwise.
    [[nodiscard]] bool ReadImage(MemoryImage &image);
    // The same, mapping the file read-only instead of copying it: no byte
    // is copied or zero-filled. The mapping follows later writes to the
    // file, so it suits a short-lived reader such as quorvane-cli, which
    // must call Unchanged(image) again once it used the bytes; a file cut
    // meanwhile reads as zeros there instead of killing the process. Only
    // a file held under the lease is mapped: elsewhere, or where the file
    // cannot be mapped, it is read as ReadImage does, into a copy that the
    // second read of Unchanged(image) can be compared with.
    [[nodiscard]] bool MapImage(MemoryImage &image);
    // Takes the lease for a read of the caller's own through Handle();
    // false, refused as being written, when some program holds the file
    // open for writing. True without a lease where none can be had: the
    // caller then passes the bytes it used to Unchanged(bytes, pos).
    [[nodiscard]] bool KeepWritersOut();
    // The last read was made under the lease; without it, Unchanged(bytes,
    // pos) compares the bytes with a second read.
    [[nodiscard]] bool Leased() const { return m_leased; }
    // Nothing wrote to the file since Open, its size and times are those
    // seen then, and it does not hold more bytes than its size then said;
    // false (with ErrorText set) when it changed or cannot be checked. Ends
    // the lease a read took: writers may go on.
    [[nodiscard]] bool Unchanged();
    // The same, and the file still holds `image`'s bytes: none of a mapped
    // image was lost to the file being cut, and where no lease kept writers
    // out the file read once more gives them again.
    [[nodiscard]] bool Unchanged(const MemoryImage &image);
    // The same for bytes read at `pos` through Handle() after
    // KeepWritersOut: compared with a second read where it took no lease.
    [[nodiscard]] bool Unchanged(std::span<const std::uint8_t> bytes, std::int64_t pos);
    // The last failure was the file changing, or some program holding it
    // open for writing, not an error: reading it again may well succeed.
    [[nodiscard]] bool Changed() const { return m_changed; }
    // The last failure was some program holding the file open for writing.
    [[nodiscard]] bool BeingWritten() const { return m_beingWritten; }

    // The reason given for a file of `size` bytes, more than the editor holds.
    [[nodiscard]] static std::string TooLargeText(std::int64_t size);
    // The same for a file found too large only while it was read.
    [[nodiscard]] static std::string GrewTooLargeText();
    // The reason given for a file that changed while it was read.
    [[nodiscard]] static std::string ChangedText();
    // The reason given for a file some program holds open for writing.
    [[nodiscard]] static std::string BeingWrittenText();
    // The reason given for what is not a regular file, by its type.
    [[nodiscard]] static std::string NotRegularText(mode_t mode);

private:
    bool Fail(std::string reason);
    bool FailChanged(bool beingWritten = false);
    void Close();
    void WatchWrites();
    [[nodiscard]] bool Written() const;
    [[nodiscard]] bool StillAsOpened();
    // The file holds `bytes` at `pos`, read once more in chunks.
    [[nodiscard]] bool StillHolds(std::span<const std::uint8_t> bytes, std::int64_t pos) const;

    int m_fd = -1;
    // Watching m_fd's file for writes; where the system gives no watch,
    // only sizes and times tell.
    WriteWatch m_watch;
    ReadLease m_lease;
    bool m_leased = false;
    struct stat m_opened {};
    std::string m_errorText;
    bool m_changed = false;
    bool m_beingWritten = false;
};

} // namespace quorvane
