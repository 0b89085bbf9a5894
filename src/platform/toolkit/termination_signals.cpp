#include "platform/toolkit/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace quorvane {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
// Written by the handler, read by the loop; -1 while no object lives.
volatile std::sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;
// Which of kSignals this object caught, to give back their default action.
std::array<bool, kSignals.size()> g_caught{};

extern "C" void OnTerminationSignal(int signalNumber)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (g_writeEnd >= 0)
        (void)!::write(g_writeEnd, &byte, 1);
    errno = saved;
}

// A second signal of the kind is not delayed: SA_RESETHAND gives it the
// default action as the first is caught. Another kind is still caught, so
// that a session manager's SIGTERM followed by SIGHUP is one request to end.
void SetDisposition(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART | SA_RESETHAND;
    ::sigaction(signalNumber, &action, nullptr);
}

[[nodiscard]] bool Ignored(int signalNumber)
{
    struct sigaction current {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

TerminationSignals::TerminationSignals(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Deliver(); });
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        g_caught[i] = !Ignored(kSignals[i]);
        if (g_caught[i])
            SetDisposition(kSignals[i], OnTerminationSignal);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (g_caught[i])
            SetDisposition(kSignals[i], SIG_DFL);
        g_caught[i] = false;
    }
    delete m_notifier;
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    ::close(g_readEnd);
    g_readEnd = -1;
}

bool TerminationSignals::Pending() const
{
    if (!m_notifier)
        return false;
    pollfd readEnd{g_readEnd, POLLIN, 0};
    return ::poll(&readEnd, 1, 0) > 0 && (readEnd.revents & POLLIN) != 0;
}

void TerminationSignals::Deliver()
{
    unsigned char byte = 0;
    while (::read(g_readEnd, &byte, 1) == 1) {
        if (m_handler)
            m_handler(byte);
    }
}

void EndBySignal(int signalNumber)
{
    SetDisposition(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    // Not reached for the termination signals; the shell's way of saying
    // the same for any other.
    std::_Exit(128 + signalNumber);
}

} // namespace quorvane
