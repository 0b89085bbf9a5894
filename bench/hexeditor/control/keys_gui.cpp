// Keystrokes in the hex editor, offscreen, on documents of 1 MiB and 1 GiB:
// one overwrite keystroke (key event, edit gate, one byte written to the
// temporary file and the read window, change mark, the repaint of the
// byte's cells and of the cursor's old and new cell) and one Page Down (view
// and cursor moved a page, the whole view repainted). Neither may grow with
// the document's size: compare the two sizes of each.

#include "hexeditor/control/hex_editor.h"
#include "support/generated_document.h"
#include "support/gui_bench_main.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace quorvane;

constexpr int kRows = 60;

// One editor per document size, made at first use and destroyed before the
// application object, so that each removes its temporary document; a
// function's static would outlive the application and leave them behind.
std::map<std::int32_t, std::unique_ptr<THexEditor>> g_editors;

// Built from 1 MiB pieces so that the set-up never holds the document in
// memory.
THexEditor &Editor(std::int32_t size)
{
    auto &slot = g_editors[size];
    if (slot)
        return *slot;
    slot = std::make_unique<THexEditor>();
    THexEditor &e = *slot;
    e.SetBytesPerColumn(1);
    QFont courier(QStringLiteral("Courier"));
    courier.setPixelSize(16);
    e.setFont(courier);
    DocumentStore &document = e.Document();
    bench::AppendGenerated(document, size);
    e.DataSizeChanged();
    int width = 4;
    for (int col = 0; col < e.GridCols(); ++col)
        width += e.ColWidth(col);
    e.resize(width + 20, kRows * e.DefaultRowHeight() + 4);
    e.show();
    e.activateWindow();
    e.setFocus();
    QCoreApplication::processEvents();
    return e;
}

void Keystroke(THexEditor &editor, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &release);
    // Paints what the key marked for repainting.
    QCoreApplication::processEvents();
}

// Puts the cursor on an arbitrary byte in the middle of the document, in
// the hex pane, with the view around it painted.
void PlaceCursor(THexEditor &editor, std::int32_t offset)
{
    editor.SetSelStart(offset);
    QCoreApplication::processEvents();
}

void BM_OverwriteKeystroke(benchmark::State &state)
{
    const auto size = static_cast<std::int32_t>(state.range(0));
    THexEditor &editor = Editor(size);
    const std::int32_t start = size / 2 + 12345 / 16 * 16;
    PlaceCursor(editor, start);
    // The first mark grows the change-mark bit set to the offset once.
    Keystroke(editor, Qt::Key_5, QStringLiteral("5"));
    PlaceCursor(editor, start);
    static const Qt::Key kDigits[] = {Qt::Key_1, Qt::Key_2};
    std::int64_t typed = 0;
    for (auto _ : state) {
        const int digit = static_cast<int>(typed++ % 2);
        Keystroke(editor, kDigits[digit], QString::number(digit + 1));
        // Two keystrokes a byte: stay on one row, away from scrolling.
        if (typed % 16 == 0) {
            state.PauseTiming();
            PlaceCursor(editor, start);
            state.ResumeTiming();
        }
    }
    state.counters["modified"] = editor.Modified();
}
BENCHMARK(BM_OverwriteKeystroke)->Arg(1 << 20)->Arg(1 << 24)->Arg(1 << 28)->Arg(1 << 30)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PageDown(benchmark::State &state)
{
    const auto size = static_cast<std::int32_t>(state.range(0));
    THexEditor &editor = Editor(size);
    const std::int32_t start = size / 4;
    PlaceCursor(editor, start);
    std::int64_t pages = 0;
    for (auto _ : state) {
        Keystroke(editor, Qt::Key_PageDown, QString());
        // Stay clear of the document's end, where Page Down stops moving.
        if (++pages % 256 == 0) {
            state.PauseTiming();
            PlaceCursor(editor, start);
            state.ResumeTiming();
        }
    }
    state.counters["rows/page"] = editor.VisibleRowCount();
}
BENCHMARK(BM_PageDown)->Arg(1 << 20)->Arg(1 << 30)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return quorvane::bench::RunGuiBenchmarks(argc, argv, [] { g_editors.clear(); });
}
