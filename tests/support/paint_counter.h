#pragma once
// Counts the paint events a widget receives and keeps their regions, so that
// tests can see what a call marked for repainting.
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace quorvane::test {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }

    // Delivers what is pending, then forgets it.
    void Settle()
    {
        QCoreApplication::processEvents();
        Reset();
    }
    void Reset()
    {
        count = 0;
        region = QRegion();
    }
    // Delivers pending paint events and reports how many arrived.
    int Flush()
    {
        QCoreApplication::processEvents();
        return count;
    }

    int count = 0;
    QRegion region;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            ++count;
            region += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }

private:
    QWidget *m_widget;
};

} // namespace quorvane::test
