// The inspector's update after a cursor move, offscreen, on a 16 MiB
// document; the goal is under 1 ms, so that moving and typing stay as fast
// as without it.
//
// BM_InspectorTable is the decoding alone (128 bytes to the table's texts).
// BM_InspectorFollow is what the dialog adds to a cursor move: the cursor
// put on another byte, the bytes read from the document, decoded and set
// into the labels. BM_CursorMove and BM_OverwriteKeystroke run the whole
// event: the editor's repaint, and with the inspector shown (argument 1)
// its update and the dialog's own layout and repaint; compare with 0.

#include "hexeditor/control/hex_editor.h"
#include "hexeditor/document/inspector_table.h"
#include "shell/window/main_window_inspector_dialog.h"
#include "support/generated_document.h"
#include "support/gui_bench_main.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <numeric>

namespace {

using namespace quorvane;

constexpr std::int32_t kSize = 1 << 24;
constexpr int kRows = 40;

// Destroyed before the application object, so that the editor removes its
// temporary document.
std::unique_ptr<THexEditor> g_editor;
std::unique_ptr<InspectorDialog> g_inspector;

THexEditor &Editor()
{
    if (g_editor)
        return *g_editor;
    g_editor = std::make_unique<THexEditor>();
    THexEditor &e = *g_editor;
    e.SetBytesPerColumn(1);
    bench::AppendGenerated(e.Document(), kSize);
    e.DataSizeChanged();
    int width = 4;
    for (int col = 0; col < e.GridCols(); ++col)
        width += e.ColWidth(col);
    e.resize(width + 20, kRows * e.DefaultRowHeight() + 4);
    e.show();
    e.activateWindow();
    e.setFocus();
    g_inspector = std::make_unique<InspectorDialog>(nullptr, e);
    QCoreApplication::processEvents();
    return e;
}

InspectorDialog &Inspector(bool shown)
{
    Editor();
    if (shown && !g_inspector->isVisible())
        g_inspector->Present();
    if (!shown)
        g_inspector->hide();
    QCoreApplication::processEvents();
    return *g_inspector;
}

// Offsets on the rows in view, a different byte each time.
std::int32_t NextOffset(std::int64_t i)
{
    return kSize / 2 + static_cast<std::int32_t>((i * 37) % (16 * (kRows - 4)));
}

void BM_InspectorTable(benchmark::State &state)
{
    std::array<std::uint8_t, kInspectorBytes> bytes{};
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0x20});
    for (auto _ : state)
        benchmark::DoNotOptimize(InspectorTable(kSize / 2, bytes, ByteOrder::Little));
}
BENCHMARK(BM_InspectorTable)->Unit(benchmark::kMicrosecond);

void BM_InspectorFollow(benchmark::State &state)
{
    THexEditor &editor = Editor();
    InspectorDialog &inspector = Inspector(true);
    std::int64_t i = 0;
    for (auto _ : state) {
        editor.SetSelStart(NextOffset(i++));
        inspector.Follow();
    }
    state.counters["offset"] = static_cast<double>(editor.GetCursorPos());
}
BENCHMARK(BM_InspectorFollow)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CursorMove(benchmark::State &state)
{
    THexEditor &editor = Editor();
    Inspector(state.range(0) != 0);
    std::int64_t i = 0;
    for (auto _ : state) {
        editor.SetSelStart(NextOffset(i++));
        // The editor's repaint, and the dialog's after it.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CursorMove)->ArgName("inspector")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OverwriteKeystroke(benchmark::State &state)
{
    THexEditor &editor = Editor();
    Inspector(state.range(0) != 0);
    const std::int32_t start = NextOffset(0) / 16 * 16;
    editor.SetSelStart(start);
    static const Qt::Key kDigits[] = {Qt::Key_1, Qt::Key_2};
    std::int64_t typed = 0;
    for (auto _ : state) {
        const int digit = static_cast<int>(typed++ % 2);
        const QString text = QString::number(digit + 1);
        QKeyEvent press(QEvent::KeyPress, kDigits[digit], Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, kDigits[digit], Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &release);
        QCoreApplication::processEvents();
        // Two keystrokes a byte: stay on one row, away from scrolling.
        if (typed % 16 == 0)
            editor.SetSelStart(start);
    }
}
BENCHMARK(BM_OverwriteKeystroke)->ArgName("inspector")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return quorvane::bench::RunGuiBenchmarks(argc, argv, [] {
        g_inspector.reset();
        g_editor.reset();
    });
}
