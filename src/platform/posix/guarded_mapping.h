#pragma once

// A read-only mapping of a file whose reads never kill the process. Another
// program may cut the file while it is mapped; a read of a page the file no
// longer holds would then raise SIGBUS. Here the page, and the rest of the
// mapping after it, read as zeros instead, and Cut() says so: the caller
// throws away whatever it made of the bytes.
//
// The first mapping installs a process-wide SIGBUS handler. A SIGBUS at any
// other address goes to the handler that was there before (by default the
// process dies, as it should for a real fault). At most kMaxGuardedMappings
// mappings are guarded at once; Map refuses more.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvane {

inline constexpr int kMaxGuardedMappings = 16;

class GuardedMapping {
public:
    // Maps the first `length` bytes (at least 1) of the open file `fd`,
    // populated at once: one call maps the cached pages instead of a fault
    // for each. Nothing, with errno set, when it cannot.
    [[nodiscard]] static std::optional<GuardedMapping> Map(int fd, std::size_t length);

    GuardedMapping(GuardedMapping &&other) noexcept;
    GuardedMapping &operator=(GuardedMapping &&other) noexcept;
    GuardedMapping(const GuardedMapping &) = delete;
    GuardedMapping &operator=(const GuardedMapping &) = delete;
    ~GuardedMapping();

    [[nodiscard]] const std::uint8_t *Data() const { return m_data; }
    [[nodiscard]] std::size_t Size() const { return m_size; }
    // A read found the file shorter than the mapping: some bytes read as
    // zeros instead of the file's.
    [[nodiscard]] bool Cut() const;

private:
    GuardedMapping(const std::uint8_t *data, std::size_t size, int slot);
    void Release();

    const std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    int m_slot = -1;
};

} // namespace quorvane
