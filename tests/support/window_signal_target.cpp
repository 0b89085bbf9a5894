// The window as the program runs it (RunWindowSession), for tests that send
// it termination signals at chosen moments and watch how it ends.
//
//   window_signal_target [STEP...] [--hold WHEN] [--slow] [FILE]
//
// FILE is named on the command line, opened before the event loop runs.
// The steps run in this order once the loop runs:
//   --open FILE      opens FILE as the Open button does
//   --edit           types one hex digit, A, over the first byte
//   --find           opens the Find dialog beside the window
//   --save-to PATH   saves, the Save dialog answering PATH
//   --save           saves through the real Save dialog
//   --close          closes the window as its close button does
// --hold start|open|save: the first long open or save of the file named at
// start, of --open or of the save stops at its first step until the window
// has closed, so that a signal surely finds it under way. With --slow its
// remaining steps then take about three seconds, as on a slow disk.
// --hold fill: once the file named at start or by --open is shown while
// its copy still fills behind the view, the steps wait there until the
// window has closed.
//
// On standard output it says where it is, a line each:
//   open, edit, find, save, close   a step begins
//   box TEXT                  a box is up: a message or question (its first
//                             line), "box file" for the Save dialog
//   progress                  a long open or save has begun
//   filling                   a file is shown, its copy still filling
//   closed                    the window closed while an operation was held
//   ready                     the steps are done
//   end SIZE                  the loop has ended; SIZE is the document's
// and then ends the way the program does.
#include "app/window_session.h"
#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/termination_signals.h"
#include "shell/window/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

namespace quorvane {
namespace {

void Say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

// The system's own boxes, announced first; the Save dialog answers a
// scripted name unless the real one is asked for.
class AnnouncingDialogs final : public Dialogs {
public:
    QString saveTo;

    std::optional<QString> ChooseFile(QWidget *parent, const FileDialogRequest &request) override
    {
        if (m_dismissed)
            return std::nullopt;
        if (!saveTo.isEmpty())
            return saveTo;
        Say(QStringLiteral("box file"));
        return m_system.ChooseFile(parent, request);
    }
    void ShowMessage(QWidget *parent, MessageKind kind, const QString &text) override
    {
        Announce(text);
        m_system.ShowMessage(parent, kind, text);
    }
    Answer Ask(QWidget *parent, const QString &text, const std::vector<Answer> &buttons) override
    {
        Announce(text);
        return m_system.Ask(parent, text, buttons);
    }
    void Beep() override {}
    void DismissAll() override
    {
        m_dismissed = true;
        m_system.DismissAll();
    }

private:
    void Announce(const QString &text) const
    {
        if (!m_dismissed)
            Say(QStringLiteral("box ") + text.section(QLatin1Char('\n'), 0, 0));
    }

    SystemDialogs m_system;
    bool m_dismissed = false;
};

struct Options {
    QString startFile;
    QString openFile;
    bool edit = false;
    bool find = false;
    bool save = false;
    bool close = false;
    QString hold; // start, open or save
    bool slow = false;
};

// Watches the progress bar: says when a long operation begins, and holds
// the one asked for.
class ProgressWatch {
public:
    ProgressWatch(TForm1 &form, const Options &options) : m_form(form), m_options(options)
    {
        QObject::connect(form.Bar1, &QProgressBar::valueChanged, [this](int value) { Moved(value); });
    }
    void SetStep(const QString &step) { m_step = step; }

private:
    void Moved(int value)
    {
        if (value == 0) {
            m_running = false;
            return;
        }
        if (!m_running) {
            m_running = true;
            m_last = 0;
            Say(QStringLiteral("progress"));
            if (!m_held && m_step == m_options.hold)
                Hold();
        } else if (m_slowing) {
            const int span = m_form.Bar1->maximum() - m_form.Bar1->minimum();
            std::this_thread::sleep_for(std::chrono::milliseconds(3000LL * (value - m_last) / span));
        }
        m_last = value;
    }
    void Hold()
    {
        m_held = true;
        QElapsedTimer waited;
        waited.start();
        while (m_form.isVisible() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!m_form.isVisible())
            Say(QStringLiteral("closed"));
        m_slowing = m_options.slow;
    }

    TForm1 &m_form;
    const Options &m_options;
    QString m_step = QStringLiteral("start");
    bool m_running = false;
    bool m_held = false;
    bool m_slowing = false;
    int m_last = 0;
};

// The events run meanwhile, the fill's steps among them.
void HoldWhileFilling(TForm1 &form, const Options &options)
{
    if (options.hold != QLatin1String("fill") || !form.He->Document().Filling())
        return;
    Say(QStringLiteral("filling"));
    QElapsedTimer waited;
    waited.start();
    while (form.isVisible() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!form.isVisible())
        Say(QStringLiteral("closed"));
}

void RunSteps(TForm1 &form, const Options &options, ProgressWatch &watch)
{
    HoldWhileFilling(form, options);
    if (!options.openFile.isEmpty()) {
        watch.SetStep(QStringLiteral("open"));
        Say(QStringLiteral("open"));
        form.OpenFile(options.openFile);
        HoldWhileFilling(form, options);
    }
    if (options.edit) {
        Say(QStringLiteral("edit"));
        form.He->setFocus();
        form.He->SetSelStart(0);
        QTest::keyClicks(form.He, QStringLiteral("a"));
    }
    if (options.find) {
        Say(QStringLiteral("find"));
        form.FindCommand();
    }
    if (options.save) {
        watch.SetStep(QStringLiteral("save"));
        Say(QStringLiteral("save"));
        (void)form.SaveDocument();
    }
    if (options.close) {
        watch.SetStep(QStringLiteral("close"));
        Say(QStringLiteral("close"));
        form.close();
    }
    Say(QStringLiteral("ready"));
}

} // namespace
} // namespace quorvane

int main(int argc, char **argv)
{
    using namespace quorvane;
    AnnouncingDialogs dialogs;
    Application app(argc, argv, dialogs);
    Options options;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--open") && hasValue)
            options.openFile = args[++i];
        else if (arg == QLatin1String("--edit"))
            options.edit = true;
        else if (arg == QLatin1String("--find"))
            options.find = true;
        else if (arg == QLatin1String("--save-to") && hasValue) {
            options.save = true;
            dialogs.saveTo = args[++i];
        } else if (arg == QLatin1String("--save"))
            options.save = true;
        else if (arg == QLatin1String("--close"))
            options.close = true;
        else if (arg == QLatin1String("--hold") && hasValue)
            options.hold = args[++i];
        else if (arg == QLatin1String("--slow"))
            options.slow = true;
        else if (!arg.startsWith(QLatin1String("--")) && options.startFile.isEmpty())
            options.startFile = arg;
        else {
            std::cerr << "window_signal_target: unexpected argument " << arg.toStdString() << '\n';
            return 2;
        }
    }

    WindowSessionEnd end;
    {
        TForm1 form(&dialogs);
        ProgressWatch watch(form, options);
        // Steps belong to the window's loop, not to a start-up box or a
        // long open before it, which run events of their own.
        std::function<void()> startSteps;
        startSteps = [&] {
            if (QThread::currentThread()->loopLevel() != 1 || QApplication::activeModalWidget()) {
                QTimer::singleShot(10, &form, startSteps);
                return;
            }
            RunSteps(form, options, watch);
        };
        QTimer::singleShot(0, &form, startSteps);
        end = RunWindowSession(form, options.startFile, {});
        Say(QStringLiteral("end %1").arg(form.He->GetDataSize()));
    }
    if (end.signalNumber != 0)
        EndBySignal(end.signalNumber);
    return end.status;
}
