/*
 * Turns termination signals into calls made from the Qt event loop, where the callback is free of
 * the limits on a signal handler. The handler writes the signal's number as one byte into a pipe;
 * a socket notifier wakes the loop, and Deliver reads the byte and makes the call. The pipe ends
 * are process-wide, so only one object may live at a time.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace quorvane {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
// Written by the handler, read by the loop; -1 while no object lives.
volatile std::sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;

extern "C" void OnTerminationSignal(int signalNumber)
{
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    // A second one is not delayed: the default action takes it.
    std::signal(signalNumber, SIG_DFL);
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (g_writeEnd >= 0)
        (void)!::write(g_writeEnd, &byte, 1);
    errno = saved;
}

void SetDisposition(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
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
    // Comes last, so that the pipe is ready before a signal can reach the handler.
    SetDisposition(OnTerminationSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The handler is taken out first, then the notifier, which must not outlive its descriptor;
    // the pipe closes last.
    SetDisposition(SIG_DFL);
    delete m_notifier;
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    ::close(g_readEnd);
    g_readEnd = -1;
}

void TerminationSignals::Deliver()
{
    unsigned char byte = 0;
    // The read end does not block, so the loop ends once the pipe is empty.
    while (::read(g_readEnd, &byte, 1) == 1) {
        if (m_handler)
            m_handler(byte);
    }
}

} // namespace quorvane
