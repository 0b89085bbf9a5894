#include "shell/window/main_window_progress.h"

#include "hexeditor/document/document_store.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>

namespace quorvane {

MainWindowProgress::MainWindowProgress(DocumentStore &store, QProgressBar &bar, Input input)
    : m_store(&store), m_bar(bar), m_input(input)
{
    m_store->SetProgress([this](std::int64_t done, std::int64_t total) { return Report(done, total); });
}

MainWindowProgress::MainWindowProgress(QProgressBar &bar) : m_bar(bar) {}

MainWindowProgress::~MainWindowProgress()
{
    if (m_store)
        m_store->SetProgress({});
    if (m_holdingInput) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_bar.setValue(0);
    }
    if (m_barMoved)
        m_bar.setValue(0);
}

bool MainWindowProgress::Report(std::int64_t done, std::int64_t total)
{
    if (total <= kLongOperationBytes)
        return true;
    if (m_input == Input::Kept) {
        // Paints and the bar go on; keys and clicks wait in the queue.
        const auto span = static_cast<std::int64_t>(m_bar.maximum() - m_bar.minimum());
        m_bar.setValue(m_bar.minimum() + static_cast<int>(std::min(done, total) * span / total));
        m_barMoved = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    if (!m_holdingInput) {
        QCoreApplication::instance()->installEventFilter(this);
        m_holdingInput = true;
    }
    const auto span = static_cast<std::int64_t>(m_bar.maximum() - m_bar.minimum());
    m_bar.setValue(m_bar.minimum() + static_cast<int>(std::min(done, total) * span / total));
    // Paints, timers and the window system's requests run; the user's input
    // stops at the filter.
    QCoreApplication::processEvents();
    return !m_cancelled;
}

bool MainWindowProgress::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            m_cancelled = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::Close:
        // A close reaches the window system's window first and the widget
        // after; only at the widget is the user's close (from the window
        // system) told from the program's by being spontaneous. The user's
        // is refused like a click. The program's own, for a termination
        // signal, goes through and stops what can stop: an open or a
        // search; a save runs to its end.
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        if (event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (watched == m_bar.window())
            m_cancelled = true;
        return QObject::eventFilter(watched, event);
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace quorvane
