#pragma once
// The window's keyboard commands as one table: the keys, what they do in a
// few words, and the handler. The window binds its shortcuts from these rows
// and the list of keyboard commands (F1) is made from them and from the
// editor's own key table, so a key cannot be bound without being listed. A
// new command is one more row.

#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

namespace quorvane {

class TForm1;

struct WindowShortcut {
    QKeySequence keys;
    QString description;
    std::function<void(TForm1 &)> run;
};

[[nodiscard]] const std::vector<WindowShortcut> &WindowShortcuts();

// One line of the list of keyboard commands: the keys as they are shown
// ("Ctrl+O", "Ctrl+Shift+0 … 9") and what they do.
struct KeyListRow {
    QString keys;
    QString description;

    friend bool operator==(const KeyListRow &, const KeyListRow &) = default;
};

// The window's commands, in the table's order.
[[nodiscard]] std::vector<KeyListRow> WindowKeyList();
// The editor's keys, in its key table's order; rows next to each other
// that do the same ("Tab", "Shift+Tab") are one line.
[[nodiscard]] std::vector<KeyListRow> EditorKeyList();

} // namespace quorvane
