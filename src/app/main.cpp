// Start-up: the main window until it is closed. A file named on the command
// line is opened at once, as the Open command would open it.
#include "app/command_line.h"
#include "app/window_session.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/termination_signals.h"
#include "shell/window/main_window.h"

#include <QIcon>

#ifndef QUORVANE_VERSION
#define QUORVANE_VERSION "0.03"
#endif

int main(int argc, char **argv)
{
    using quorvane::CommandLine;
    // Help and version are answered before the toolkit looks for a display.
    if (const CommandLine early = quorvane::ParseCommandLine(argc, argv); early.action != CommandLine::Action::Run)
        return quorvane::PrintCommandLineText(early);

    quorvane::Application app(argc, argv);
    quorvane::Application::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    quorvane::Application::setOrganizationName(QStringLiteral("Telmiro"));
    quorvane::Application::setDesktopFileName(QStringLiteral("quorvane"));
    QIcon icon;
    for (const char *size : {"48", "256"})
        icon.addFile(QStringLiteral(":/quorvane/quorvane-%1.png").arg(QLatin1String(size)));
    quorvane::Application::setWindowIcon(icon);

    const CommandLine line = quorvane::ParseCommandLine(quorvane::Application::arguments(), argc, argv);
    if (line.action != CommandLine::Action::Run)
        return quorvane::PrintCommandLineText(line);

    quorvane::WindowSessionEnd end;
    {
        quorvane::TForm1 form;
        end = quorvane::RunWindowSession(form, line.file, line.nativeFile);
    }
    // The window's document is kept or removed by now.
    if (end.signalNumber != 0)
        quorvane::EndBySignal(end.signalNumber);
    return end.status;
}
