#pragma once

// A BIN file opened for the Open command. It is checked before anything on
// the window changes (a folder, a missing or unreadable file, a file larger
// than the editor's 32-bit offsets can address are refused with the reason)
// and then read once, front to back, as a stream: the editor copies it into
// its temporary file through a bounded buffer, so a large file is never held
// in memory as a whole.

#include <cstdint>
#include <fstream>
#include <istream>
#include <limits>
#include <string>

namespace quorvane {

// The largest file the editor can hold: its offsets are 32-bit signed.
inline constexpr std::int64_t kMaxDocumentFileSize = std::numeric_limits<std::int32_t>::max();

class BinFileReader {
public:
    // Opens path for reading. False when it cannot be read or is too large;
    // ErrorText then says why.
    [[nodiscard]] bool Open(const std::string &path);
    [[nodiscard]] std::istream &Stream() { return m_stream; }
    // The file's length when Open succeeded; -1 for what is not a regular
    // file (a device or a pipe tells its length only by being read).
    [[nodiscard]] std::int64_t Size() const { return m_size; }
    // Reading stopped at an error before the end of the file.
    [[nodiscard]] bool ReadFailed() const { return m_stream.bad(); }
    [[nodiscard]] const std::string &ErrorText() const { return m_errorText; }

    // The reason given for a file of `size` bytes, more than the editor holds.
    [[nodiscard]] static std::string TooLargeText(std::int64_t size);
    // The same for a file found too large only while it was read (it grew,
    // or it is a device that tells no length).
    [[nodiscard]] static std::string GrewTooLargeText();

private:
    bool Fail(std::string reason);

    std::ifstream m_stream;
    std::int64_t m_size = -1;
    std::string m_errorText;
};

} // namespace quorvane
