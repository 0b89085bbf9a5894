#pragma once
// The application object. Besides running the event loop it is the last
// stop for an error raised inside any event handler: the error is shown in
// the standard error box and the loop goes on, so the window stays usable.

#include "platform/toolkit/dialogs.h"

#include <QApplication>

namespace quorvane {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv, Dialogs &dialogs = DefaultDialogs());

    bool notify(QObject *receiver, QEvent *event) override;

private:
    Dialogs &m_dialogs;
};

} // namespace quorvane
