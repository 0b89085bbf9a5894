// Termination signals reach the event loop as calls, and only while the
// object that catches them lives.

#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace quorvane {
namespace {

void (*CurrentDisposition(int signalNumber))(int)
{
    struct sigaction action {};
    ::sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

TEST(TerminationSignals, EachSignalArrivesThroughTheLoopAndTheProcessLivesOn)
{
    std::vector<int> received;
    {
        const TerminationSignals termination([&](int signalNumber) { received.push_back(signalNumber); });
        ASSERT_TRUE(termination.Active());
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(signalNumber);
            const std::size_t before = received.size();
            ASSERT_EQ(std::raise(signalNumber), 0);
            // Not called from inside the handler: only the loop delivers it.
            EXPECT_EQ(received.size(), before);
            QElapsedTimer timer;
            timer.start();
            while (received.size() == before && timer.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            ASSERT_EQ(received.size(), before + 1);
            EXPECT_EQ(received.back(), signalNumber);
            // A second signal of the kind would end the program at once.
            EXPECT_EQ(CurrentDisposition(signalNumber), SIG_DFL);
        }
    }
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_EQ(CurrentDisposition(signalNumber), SIG_DFL);
}

} // namespace
} // namespace quorvane
