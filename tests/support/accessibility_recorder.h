#pragma once
// Listens as assistive technology would while alive: every update the
// grids send is recorded here instead of going to the platform's bridge.
// Offscreen Qt has no bridge, and passes nothing to its own update handler.

#include "platform/toolkit/grid_accessible.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QVariant>

#include <vector>

namespace quorvane::testing {

class AccessibilityRecorder {
public:
    struct Update {
        QObject *object;
        QAccessible::Event type;
        QVariant value; // of a value change
    };

    AccessibilityRecorder()
    {
        Updates().clear();
        m_previous = SetAccessibleUpdateSink(&Record);
    }
    ~AccessibilityRecorder()
    {
        SetAccessibleUpdateSink(m_previous);
        Updates().clear();
    }
    AccessibilityRecorder(const AccessibilityRecorder &) = delete;
    AccessibilityRecorder &operator=(const AccessibilityRecorder &) = delete;

    // The value changes told of `object`, in order.
    [[nodiscard]] std::vector<QVariant> ValueChanges(const QObject *object) const
    {
        std::vector<QVariant> values;
        for (const Update &update : Updates()) {
            if (update.object == object && update.type == QAccessible::ValueChanged)
                values.push_back(update.value);
        }
        return values;
    }
    void Clear() { Updates().clear(); }

private:
    static std::vector<Update> &Updates()
    {
        static std::vector<Update> updates;
        return updates;
    }
    static void Record(QAccessibleEvent *event)
    {
        QVariant value;
        if (event->type() == QAccessible::ValueChanged)
            value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
        Updates().push_back({event->object(), event->type(), value});
    }

    AccessibleUpdateSink m_previous = nullptr;
};

} // namespace quorvane::testing
