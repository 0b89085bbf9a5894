#pragma once

// Replacing a user's file so that it is either fully rewritten or left as it
// was: the bytes go to a new file beside the target, which is synced and then
// renamed over it. A failure at any step removes the new file and leaves the
// target untouched.
//
// The new file takes the target's owner, group, permission bits, extended
// attributes and ACLs. Where the file system or the user's rights refuse
// those (a FAT stick, a file of another owner), the bytes still count: the
// save goes ahead and Notes() says what could not be kept.
//
// A partial file is hidden and named ".NAME.XXXXXX.quorvane-partial"; the
// one a killed save left behind is removed by the next save into its folder.
//
// The target's path is walked once, at Open, as ProtectedPath walks it; the
// folder found is held open from then on, so the new file and the rename
// land there whatever happens to the names on the way meanwhile.

#include "platform/posix/protected_path.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane {

// A file by its device and inode: two names with the same key are one file.
struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileKey &, const FileKey &) = default;
    friend auto operator<=>(const FileKey &, const FileKey &) = default;
};

[[nodiscard]] inline FileKey KeyOf(const struct stat &st)
{
    return {st.st_dev, st.st_ino};
}

// A run that replaces many files (an export per image): the writers that
// join it sweep each folder of stale partial files once, at their first
// file there, instead of at every file, and leave the fsync of their
// folder to the batch, which syncs each folder once, by SyncAll or at the
// latest when it goes. Until then a crash of the system may take back a
// rename: the name then shows the file it had before, or none, never a
// part of the new one, which was synced before it was renamed.
class SafeWriteBatch {
public:
    SafeWriteBatch() = default;
    ~SafeWriteBatch();
    SafeWriteBatch(const SafeWriteBatch &) = delete;
    SafeWriteBatch &operator=(const SafeWriteBatch &) = delete;

    // Syncs every folder a rename was left in, once; false when one failed.
    bool SyncAll();
    [[nodiscard]] std::size_t PendingFolders() const { return m_pending.size(); }

private:
    friend class SafeFileWriter;
    // True at the first call for the open folder.
    bool FirstVisit(int folder);
    // Takes note of the open folder (an O_PATH one will do) for SyncAll.
    void Pending(int folder);

    std::vector<FileKey> m_visited;
    std::vector<std::pair<FileKey, int>> m_pending;
};

class SafeFileWriter {
public:
    // The call that puts bytes into the open file; same contract as write(2).
    // Tests pass one that fails to show that the target survives.
    using WriteFunction = std::function<ssize_t(int fd, const void *data, std::size_t size)>;

    explicit SafeFileWriter(std::string targetPath, WriteFunction writeFunction = {});
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // The new file takes its mode, owner, group and attributes from this
    // file instead of the target (a backup takes the image's own).
    void SetAttributeSource(std::string path) { m_attributeSource = std::move(path); }

    // Creates the new file beside the target (owner-only until Commit).
    // Symbolic links, as the target and as any folder of its path, are
    // followed where the kernel's protected-symlinks rule would follow
    // them: the file a link names is replaced and the link stays. Another
    // user's link in a shared sticky folder (/tmp) is refused.
    [[nodiscard]] bool Open();
    // After Open: the file Commit would replace, none when it makes a new
    // one; and the new file, which Commit puts in its place.
    [[nodiscard]] const std::optional<FileKey> &ReplacedFile() const { return m_replaced; }
    [[nodiscard]] const std::optional<FileKey> &NewFile() const { return m_new; }
    // Appends bytes; after the first failure every further call fails too.
    [[nodiscard]] bool Write(const void *data, std::size_t size);
    [[nodiscard]] bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Instead of Write: makes the new file share all of the open file
    // source's bytes where the file system clones extents (XFS, btrfs).
    // False, with nothing written, where it cannot or where a write
    // function was given (it stands for the disk, and a clone would pass it
    // by); the caller then writes the bytes.
    [[nodiscard]] bool CloneFrom(int source);
    // Told the bytes copied so far, once per step of a copy.
    using CopyProgress = std::function<void(std::int64_t copied)>;
    // Instead of Write: appends the open file source from its offset 0 to
    // its end, copied inside the kernel (plain reads and writes only where
    // the kernel refuses), with the new file's write-back started as the
    // copy goes, so Commit's fsync finds little left to write. Where a write
    // function was given, every byte passes through it instead. Returns
    // false on a failure, and when expectedSize (unless -1) differs from
    // what was copied: the source moved meanwhile.
    [[nodiscard]] bool CopyFrom(int source, std::int64_t expectedSize = -1, const CopyProgress &progress = {});
    // Gives the file the target's attributes (0666 less the umask for a new
    // target), syncs it and renames it over the target, then syncs the
    // folder, or leaves that to the batch the writer joined.
    [[nodiscard]] bool Commit();
    // Before Open: the writer is one of `batch`, which outlives it.
    void JoinBatch(SafeWriteBatch &batch) { m_batch = &batch; }
    // Drops the new file; the target stays as it was.
    void Abort();

    [[nodiscard]] bool Failed() const { return m_errorNumber != 0; }
    // errno of the first failure, 0 when there was none.
    [[nodiscard]] int ErrorNumber() const { return m_errorNumber; }
    // The reason of the first failure, e.g. "Permission denied".
    [[nodiscard]] const std::string &ErrorText() const { return m_errorText; }
    // The path as given.
    [[nodiscard]] const std::string &TargetPath() const { return m_targetPath; }
    // What the replacement changed besides the bytes, for the user: an
    // owner or group that could not be kept, hard links that now name the
    // old content.
    [[nodiscard]] const std::vector<std::string> &Notes() const { return m_notes; }

private:
    bool Fail(int errorNumber);
    bool Fail(int errorNumber, std::string text);
    bool CreatePartial();
    void RemovePartial();
    bool ApplyAttributes();
    // The file the new one takes its mode, owner, group and attributes from.
    void KeepAttributesOf(const std::string &path, const struct stat &st);

    std::string m_targetPath;
    ProtectedPath m_place;     // the target's folder and name, from Open on
    std::string m_partialName; // in m_place's folder
    std::string m_attributeSource;
    SafeWriteBatch *m_batch = nullptr;
    std::optional<FileKey> m_replaced;
    std::optional<FileKey> m_new;
    WriteFunction m_write;
    bool m_customWrite = false;
    int m_fd = -1;
    std::int64_t m_written = 0; // bytes appended so far
    bool m_committed = false;
    bool m_hasAttributes = false; // the target or the attribute source exists
    std::string m_attributePath;  // where attributes are copied from
    mode_t m_targetMode = 0;
    uid_t m_targetOwner = 0;
    gid_t m_targetGroup = 0;
    nlink_t m_targetLinks = 0;
    int m_errorNumber = 0;
    std::string m_errorText;
    std::vector<std::string> m_notes;
};

struct SafeWriteResult {
    bool ok = false;
    int errorNumber = 0;
    std::string errorText; // empty when ok
    std::vector<std::string> notes;
    explicit operator bool() const { return ok; }
};

// Removes the partial files that killed saves left in folder: ours, and
// held by no living save.
void RemoveStalePartialFiles(const std::string &folder);

// Writes `bytes` as the whole new content of `path` through a SafeFileWriter.
[[nodiscard]] SafeWriteResult WriteFileSafely(const std::string &path, std::string_view bytes,
                                              SafeFileWriter::WriteFunction writeFunction = {});

} // namespace quorvane
