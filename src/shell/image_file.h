#pragma once

// A BIN file opened for the Open command and for quorvane-cli. Only a
// regular file is read: it is opened without blocking and its type checked
// before a byte is read, so a pipe, a device or a socket is refused at once
// instead of hanging the caller or filling memory and disk. What was seen at
// opening (size and modification time) is kept, so a file that changes while
// it is read is noticed and refused rather than loaded torn.

#include "shell/memory_image.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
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
    // should call Unchanged() again once it used the bytes. Falls back to
    // ReadImage where the file cannot be mapped.
    [[nodiscard]] bool MapImage(MemoryImage &image);
    // The file's size and modification time are those seen at Open, and it
    // does not hold more bytes than its size then said; false (with
    // ErrorText set) when it changed or cannot be checked.
    [[nodiscard]] bool Unchanged();

    // The reason given for a file of `size` bytes, more than the editor holds.
    [[nodiscard]] static std::string TooLargeText(std::int64_t size);
    // The same for a file found too large only while it was read.
    [[nodiscard]] static std::string GrewTooLargeText();
    // The reason given for a file that changed while it was read.
    [[nodiscard]] static std::string ChangedText();
    // The reason given for what is not a regular file, by its type.
    [[nodiscard]] static std::string NotRegularText(mode_t mode);

private:
    bool Fail(std::string reason);
    void Close();

    int m_fd = -1;
    struct stat m_opened {};
    std::string m_errorText;
};

} // namespace quorvane
