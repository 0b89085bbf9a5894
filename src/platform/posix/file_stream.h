#pragma once

// An open file addressed by absolute offsets. Every read and write names its
// position, so no call depends on where an earlier one left a file pointer.
// Failures raise std::system_error carrying errno.

#include <cstddef>
#include <cstdint>

namespace quorvane {

class FileStream {
public:
    // Takes ownership of an open descriptor.
    explicit FileStream(int fd) noexcept : m_fd(fd) {}
    ~FileStream();
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;
    FileStream(FileStream &&other) noexcept;
    FileStream &operator=(FileStream &&other) noexcept;

    [[nodiscard]] int Handle() const { return m_fd; }

    // Reads exactly count bytes at pos; reaching the end first raises.
    void ReadExact(void *buffer, std::int64_t pos, std::size_t count) const;
    // Reads up to count bytes at pos, fewer only at the end of the file.
    [[nodiscard]] std::size_t ReadSome(void *buffer, std::int64_t pos, std::size_t count) const;
    void WriteAll(const void *buffer, std::int64_t pos, std::size_t count);

    [[nodiscard]] std::int64_t Size() const;
    void SetSize(std::int64_t size);

    // Closes now instead of at destruction; a failed close raises.
    void Close();

private:
    int m_fd = -1;
};

} // namespace quorvane
