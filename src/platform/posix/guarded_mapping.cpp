/*
 * Maps files read-only and keeps a fixed table of their address ranges for a SIGBUS handler. Map
 * installs the handler once, claims a slot, maps the file and then publishes the range; Release
 * withdraws the range, unmaps and frees the slot. On a fault inside a published range the handler
 * lays zero pages over the rest of the mapping and sets the slot's cut flag, which Cut reads.
 * Other faults are left to whatever SIGBUS handling was in place before.
 */
#include "platform/posix/guarded_mapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

namespace quorvane {

namespace {

// What the handler may look at: lock-free atomics only. `end` is 0 while a
// slot is being filled or emptied, so no address lies in it then.
struct Slot {
    // Claimed by compare-and-exchange in Map, so two threads cannot take the same slot.
    std::atomic<bool> used{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};

Slot g_slots[kMaxGuardedMappings];
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;
bool g_installed = false;

void PassOn(int signal, siginfo_t *info, void *context)
{
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // The faulting read runs again on return and meets the default action.
    ::sigaction(SIGBUS, &g_previous, nullptr);
}

void OnBusError(int signal, siginfo_t *info, void *context)
{
    // The mmap below or an earlier handler may change errno, which the interrupted code may be
    // about to test.
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // BUS_ADRERR is what a read past the end of a mapped file reports; other codes, such as
    // misalignment, are passed on.
    if (info->si_code == BUS_ADRERR) {
        for (Slot &slot : g_slots) {
            const std::uintptr_t begin = slot.begin.load();
            const std::uintptr_t end = slot.end.load();
            if (address < begin || address >= end)
                continue;
            // The file was cut at or before this page: the rest of the
            // mapping can only fault too, so it all turns to zeros at once.
            const std::uintptr_t page = address & ~(g_pageSize - 1);
            // With 4096-byte pages, a fault at 0x11234 in a mapping from 0x10000 to 0x13500 gives
            // page 0x11000 and length 0x2500, which the kernel rounds up to three pages. MAP_FIXED
            // replaces the file's pages in place, so the interrupted read succeeds when it runs
            // again.
            void *zeros = ::mmap(reinterpret_cast<void *>(page), end - page, PROT_READ,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
            if (zeros != MAP_FAILED) {
                slot.cut.store(true);
                errno = savedErrno;
                return;
            }
            break;
        }
    }
    PassOn(signal, info, context);
    errno = savedErrno;
}

bool InstallHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (const long size = ::sysconf(_SC_PAGESIZE); size > 0)
            g_pageSize = static_cast<std::uintptr_t>(size);
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        g_installed = ::sigaction(SIGBUS, &action, &g_previous) == 0;
    });
    return g_installed;
}

} // namespace

std::optional<GuardedMapping> GuardedMapping::Map(int fd, std::size_t length)
{
    if (length == 0) {
        errno = EINVAL;
        return std::nullopt;
    }
    if (!InstallHandler())
        return std::nullopt;
    int slot = 0;
    // A failed exchange writes true into expected, so it is reset before the next slot is tried.
    for (bool expected = false; slot < kMaxGuardedMappings; ++slot, expected = false) {
        if (g_slots[slot].used.compare_exchange_strong(expected, true))
            break;
    }
    if (slot == kMaxGuardedMappings) {
        errno = EMFILE;
        return std::nullopt;
    }
    void *data = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) {
        g_slots[slot].used.store(false);
        return std::nullopt;
    }
    Slot &s = g_slots[slot];
    // An earlier owner's cut flag is cleared first and end is stored last, because a nonzero end
    // is what makes the range visible to the handler.
    s.cut.store(false);
    s.begin.store(reinterpret_cast<std::uintptr_t>(data));
    s.end.store(reinterpret_cast<std::uintptr_t>(data) + length);
    return GuardedMapping(static_cast<const std::uint8_t *>(data), length, slot);
}

GuardedMapping::GuardedMapping(const std::uint8_t *data, std::size_t size, int slot)
    : m_data(data), m_size(size), m_slot(slot)
{
}

GuardedMapping::GuardedMapping(GuardedMapping &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_slot(std::exchange(other.m_slot, -1))
{
}

GuardedMapping &GuardedMapping::operator=(GuardedMapping &&other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_slot = std::exchange(other.m_slot, -1);
    }
    return *this;
}

GuardedMapping::~GuardedMapping()
{
    Release();
}

bool GuardedMapping::Cut() const
{
    return m_slot >= 0 && g_slots[m_slot].cut.load();
}

void GuardedMapping::Release()
{
    if (m_slot < 0)
        return;
    // Out of the handler's sight before the addresses can be reused.
    Slot &slot = g_slots[m_slot];
    slot.end.store(0);
    slot.begin.store(0);
    ::munmap(const_cast<std::uint8_t *>(m_data), m_size);
    // Comes after the unmapping and the stores above, because another thread may fill the slot as
    // soon as this is false.
    slot.used.store(false);
    m_data = nullptr;
    m_size = 0;
    m_slot = -1;
}

} // namespace quorvane
