/*
 * Sends event delivery through RunHandler, so an exception from a handler ends in an error box
 * over the active window instead of leaving notify.
 */
#include "platform/application.h"

#include "platform/error_box.h"

#include <QWidget>

namespace quorvane {

Application::Application(int &argc, char **argv, Dialogs &dialogs) : QApplication(argc, argv), m_dialogs(dialogs)
{
    setApplicationName(QStringLiteral("Quorvane"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Stays false when the handler throws, which tells Qt the event was not handled.
    bool result = false;
    RunHandler(m_dialogs, activeWindow(), [&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace quorvane
