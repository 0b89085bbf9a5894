// Start-up: the main window until it is closed. A file named on the command
// line is opened at once, as the Open command would open it.
#include "platform/application.h"
#include "shell/main_window.h"

#include <QStringList>

int main(int argc, char **argv)
{
    quorvane::Application app(argc, argv);
    quorvane::TForm1 form;
    form.show();
    const QStringList arguments = quorvane::Application::arguments();
    if (arguments.size() > 1)
        form.OpenFile(arguments.at(1));
    return quorvane::Application::exec();
}
