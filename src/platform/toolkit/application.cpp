/*
 * Delivers events inside a catch-all, so that an exception from a handler goes to an error box
 * instead of unwinding through the event loop.
 */
#include "platform/toolkit/application.h"

#include "platform/toolkit/error_box.h"

#include <QWidget>

namespace quorvane {

Application::Application(int &argc, char **argv, Dialogs &dialogs) : QApplication(argc, argv), m_dialogs(dialogs)
{
    setApplicationName(QStringLiteral("Quorvane"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Keeps the exception alive past the catch block, so the box is shown outside it.
        error = std::current_exception();
    }
    ShowHandlerError(m_dialogs, activeWindow(), error);
    return false;
}

} // namespace quorvane
