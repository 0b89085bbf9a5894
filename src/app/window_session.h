#pragma once
// The window's life in the program, from being shown to the end of its
// event loop: the start-up questions, the file named on the command line,
// then the loop until the window closes. SIGTERM, SIGINT and SIGHUP close
// the window through TForm1::CloseForSignal at any of these moments.

#include <QByteArray>
#include <QString>

namespace quorvane {

class TForm1;

struct WindowSessionEnd {
    int status = 0;       // the event loop's exit status
    int signalNumber = 0; // the termination signal that closed the window, 0 for none
};

// Runs `form`, which is not shown yet, until it closes. `file` and
// `nativeFile` are the file named at start (CommandLine), empty for none.
// After a signal the caller ends the process by it (EndBySignal) once the
// window and its document are gone.
[[nodiscard]] WindowSessionEnd RunWindowSession(TForm1 &form, const QString &file, const QByteArray &nativeFile);

} // namespace quorvane
