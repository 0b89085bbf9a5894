// Termination signals reach the event loop as calls, and only while the
// object that catches them lives.

#include "platform/toolkit/termination_signals.h"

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

TEST(TerminationSignals, ASignalIgnoredAtStartStaysIgnored)
{
    // nohup, or a job a shell started in the background.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, nullptr);
    std::vector<int> received;
    {
        const TerminationSignals termination([&](int signalNumber) { received.push_back(signalNumber); });
        EXPECT_EQ(CurrentDisposition(SIGHUP), SIG_IGN);
        EXPECT_NE(CurrentDisposition(SIGTERM), SIG_IGN);
        ASSERT_EQ(std::raise(SIGHUP), 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    EXPECT_EQ(CurrentDisposition(SIGHUP), SIG_IGN);
    EXPECT_TRUE(received.empty());
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGHUP, &standard, nullptr);
}

TEST(TerminationSignalsDeathTest, EndBySignalEndsTheProcessByThatSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        // Also while the signal is still caught, and while it is blocked.
        EXPECT_EXIT(
            {
                const TerminationSignals termination([](int) {});
                sigset_t blocked;
                sigemptyset(&blocked);
                sigaddset(&blocked, signalNumber);
                ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
                EndBySignal(signalNumber);
            },
            ::testing::KilledBySignal(signalNumber), "");
    }
}

} // namespace
} // namespace quorvane
