#pragma once

// A long open or save on the window: for more than kLongOperationBytes the
// progress bar moves with the bytes done, the window goes on painting, and
// Esc stops an open. Everything the user could do meanwhile (keys, mouse,
// drops, closing) is held back, so nothing touches the document while the
// store works on it; the store's rule of one load or save at a time stays.
// The window closed by the program itself (TForm1::CloseWithoutQuestion, on
// a termination signal) is not held back: it closes, and the work stops as
// Esc stops it. Work that typing itself started (the first edit of a file
// still copying) keeps the user's input instead: the keys typed on wait in
// the queue and follow once the work is done.

#include <QObject>

#include <cstdint>

class QProgressBar;

namespace quorvane {

class DocumentStore;

inline constexpr std::int64_t kLongOperationBytes = std::int64_t{64} << 20;

class MainWindowProgress : public QObject {
public:
    // What becomes of the user's input while the bar moves.
    enum class Input {
        HeldBack, // dropped, Esc stopping the work
        Kept,     // left queued for when the work is done (keys typed on)
    };
    // Reports the store's progress on `bar` until destroyed; the bar is then
    // back at 0 and the user's input flows again.
    MainWindowProgress(DocumentStore &store, QProgressBar &bar, Input input = Input::HeldBack);
    // For work that reports through Report itself (a search).
    explicit MainWindowProgress(QProgressBar &bar);
    ~MainWindowProgress() override;
    MainWindowProgress(const MainWindowProgress &) = delete;
    MainWindowProgress &operator=(const MainWindowProgress &) = delete;

    // Moves the bar for work of more than kLongOperationBytes; false once
    // Esc was pressed or the program closed the window.
    bool Report(std::int64_t done, std::int64_t total);
    [[nodiscard]] bool Cancelled() const { return m_cancelled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DocumentStore *m_store = nullptr;
    QProgressBar &m_bar;
    Input m_input = Input::HeldBack;
    bool m_holdingInput = false;
    bool m_barMoved = false;
    bool m_cancelled = false;
};

} // namespace quorvane
