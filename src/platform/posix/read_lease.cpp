/*
 * Keeps the held leases in a fixed table that a SIGIO handler can scan without locks or
 * allocation. Take claims a slot, obtains the lease and then publishes the descriptor; the handler
 * gives up published leases that are being broken and marks their slots. Broken reads that mark or
 * asks the kernel itself, and Release withdraws the descriptor before the slot can be claimed
 * again.
 */
#include "platform/posix/read_lease.h"

#include <fcntl.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace quorvane {

namespace {

// What the handler may look at: lock-free atomics only. fd is -1 while a
// slot is free.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<int> fd{-1};
    std::atomic<bool> broken{false};
};

Slot g_slots[kMaxReadLeases];
struct sigaction g_previous {};
bool g_installed = false;

// A lease being broken reports the type it is to become (F_UNLCK).
bool BreakPending(int fd)
{
    // A failing fcntl returns -1 and so counts as a break too.
    return ::fcntl(fd, F_GETLEASE) != F_RDLCK;
}

void OnLeaseSignal(int signal, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    // Pending SIGIOs merge into one, so a single signal may stand for several breaks and every
    // slot is looked at.
    for (Slot &slot : g_slots) {
        const int fd = slot.fd.load();
        if (fd >= 0 && !slot.broken.load() && BreakPending(fd)) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            slot.broken.store(true);
        }
    }
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction)
        g_previous.sa_sigaction(signal, info, context);
    else if (!(g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_handler != SIG_DFL &&
             g_previous.sa_handler != SIG_IGN)
        g_previous.sa_handler(signal);
    errno = savedErrno;
}

bool LeasesTurnedOff()
{
    const char *setting = std::getenv("QUORVANE_READ_LEASES");
    return setting && std::string_view(setting) == "off";
}

bool InstallHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnLeaseSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        // Tried once per process: after a failure each later Take answers Unavailable.
        g_installed = ::sigaction(SIGIO, &action, &g_previous) == 0;
    });
    return g_installed;
}

} // namespace

ReadLease::~ReadLease()
{
    Release();
}

ReadLease::Outcome ReadLease::Take(int fd)
{
    Release();
    if (LeasesTurnedOff() || !InstallHandler())
        return Outcome::Unavailable;
    int slot = 0;
    // A failed exchange writes true into expected, hence the reset each round.
    for (bool expected = false; slot < kMaxReadLeases; ++slot, expected = false) {
        if (g_slots[slot].used.compare_exchange_strong(expected, true))
            break;
    }
    if (slot == kMaxReadLeases)
        return Outcome::Unavailable;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        const int error = errno;
        g_slots[slot].used.store(false);
        return error == EAGAIN ? Outcome::Writers : Outcome::Unavailable;
    }
    // A break before the slot shows the fd is seen by Broken() all the same.
    g_slots[slot].broken.store(false);
    // Stored last, because the handler skips a slot whose fd is -1 and must not meet the previous
    // lease's mark.
    g_slots[slot].fd.store(fd);
    m_fd = fd;
    m_slot = slot;
    return Outcome::Held;
}

bool ReadLease::Broken() const
{
    // Asking the kernel covers a break whose signal has not been handled yet.
    return m_slot >= 0 && (g_slots[m_slot].broken.load() || BreakPending(m_fd));
}

void ReadLease::Release()
{
    if (m_slot < 0)
        return;
    Slot &slot = g_slots[m_slot];
    slot.fd.store(-1);
    ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
    // Freed last, so no other Take claims the slot while this lease is still being ended.
    slot.used.store(false);
    m_fd = -1;
    m_slot = -1;
}

} // namespace quorvane
