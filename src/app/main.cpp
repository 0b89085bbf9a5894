// Start-up: the main window, and the file named on the command line opened
// in it as the Open command would.
#include "shell/main_window.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    quorvane::TForm1 form;
    form.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        form.OpenFile(arguments.at(1));
    return app.exec();
}
