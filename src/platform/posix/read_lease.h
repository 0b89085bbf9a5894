#pragma once

// A read lease (fcntl F_SETLEASE) on a file open for reading: proof that no
// program writes the file while it is held. It is granted only while nobody
// has the file open for writing, and whoever opens it for writing or cuts it
// afterwards breaks it. The lease is not held against them: the first lease
// taken installs a process-wide SIGIO handler that ends a broken lease at
// once, so the writer hardly waits, and Broken() then says so. A SIGIO that
// is not about a lease of ours goes on to the handler that was there before.
//
// Leases are granted on the user's own files (or with CAP_LEASE) on local
// file systems; elsewhere Take says so and the caller does without.
//
// QUORVANE_READ_LEASES=off in the environment makes every Take answer
// Unavailable, as for another user's file: tests of the readers' way
// without leases need no second user.

namespace quorvane {

inline constexpr int kMaxReadLeases = 16;

class ReadLease {
public:
    enum class Outcome {
        Held,
        // Some program has the file open for writing.
        Writers,
        // No lease here: another owner's file, a file system without
        // leases, or too many leases at once.
        Unavailable,
    };

    ReadLease() = default;
    ~ReadLease();
    ReadLease(const ReadLease &) = delete;
    ReadLease &operator=(const ReadLease &) = delete;

    // `fd` must be open read-only and stay open until Release.
    [[nodiscard]] Outcome Take(int fd);
    [[nodiscard]] bool Held() const { return m_slot >= 0; }
    // Someone opened the file for writing or cut it since Take.
    [[nodiscard]] bool Broken() const;
    void Release();

private:
    int m_fd = -1;
    int m_slot = -1;
};

} // namespace quorvane
