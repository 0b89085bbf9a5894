#include "app/window_session.h"

#include "platform/toolkit/termination_signals.h"
#include "shell/window/main_window.h"

#include <QApplication>

namespace quorvane {

WindowSessionEnd RunWindowSession(TForm1 &form, const QString &file, const QByteArray &nativeFile)
{
    WindowSessionEnd end;
    // A kill, logout or Ctrl+C in the terminal closes the window the
    // ordinary way, so its temporary document is removed or kept for
    // recovery instead of being left behind.
    TerminationSignals termination([&](int signalNumber) {
        if (end.signalNumber == 0)
            end.signalNumber = signalNumber;
        form.CloseForSignal();
    });
    form.show();
    // Recovered edits are not thrown away for the named file: the
    // unsaved-changes question comes first. The comparison of leftovers
    // runs without the loop, so it asks for a signal itself, and one that
    // stopped it closes the window before anything else starts.
    form.StartUp([&termination] { return termination.Pending(); });
    termination.Deliver();
    if (!file.isEmpty() && form.isVisible())
        form.OpenFileAfterQuestion(file, nativeFile);
    // The loop ends when the window closes; a window closed before it
    // began (a signal during a start-up box or the first open) would leave
    // it waiting for nothing.
    if (form.isVisible())
        end.status = QApplication::exec();
    return end;
}

} // namespace quorvane
