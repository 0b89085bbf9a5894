#pragma once
// SIGTERM, SIGINT and SIGHUP as an event of the event loop. A signal handler
// may do next to nothing, so it only writes the signal's number into a pipe;
// the loop reads it and calls the handler, which can then close windows the
// ordinary way (a modified document kept for recovery, an unmodified one
// removed). A second signal of the same kind, while that close is under way,
// ends the program at once as it would have without this class. A signal
// the program was started with ignored (nohup, a background job) stays
// ignored.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace quorvane {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int signalNumber)>;

    // Catches the signals for as long as the object lives; only one such
    // object may exist at a time.
    explicit TerminationSignals(Handler handler, QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe could not be made; the signals then keep their
    // default action.
    [[nodiscard]] bool Active() const { return m_notifier != nullptr; }

    // A signal came that the handler has not been called for yet: work
    // that runs without the event loop (the start-up's comparison of
    // leftovers) asks this to stop soon.
    [[nodiscard]] bool Pending() const;
    // Calls the handler for each signal that came, now rather than when
    // the loop runs next; nothing when none came.
    void Deliver();

private:

    Handler m_handler;
    QSocketNotifier *m_notifier = nullptr;
};

// Ends the process by signalNumber's default action, once what the signal
// asked for is done: whoever sent it (a shell, a session manager) learns
// that the program ended by it, as if nothing had caught it.
[[noreturn]] void EndBySignal(int signalNumber);

} // namespace quorvane
