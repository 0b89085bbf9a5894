// Painting a full view of the hex editor: 60 rows of the main window's
// layout (16 bytes a row, 51 columns) over a 1 GiB document, offscreen. Each
// frame shows a different place far from the last one, so the read window is
// refilled from the temporary file every time, as after a jump or a drag of
// the scroll thumb. The counters give cells per frame; the goal is a frame
// in at most 2 ms.

#include "hexeditor/control/hex_editor.h"
#include "support/generated_document.h"
#include "support/gui_bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace quorvane;

constexpr std::int32_t kDocumentSize = 1 << 30;
constexpr int kRows = 60;

// The paint loop without the toolkit's paint-event machinery around it.
class BenchEditor : public THexEditor {
public:
    void PaintView(QPainter &painter) { PaintGrid(painter, viewport()->rect()); }
};

// One editor per process on a 1 GiB document, made at first use and
// destroyed before the application object, so that it removes its temporary
// document; a function's static would outlive the application and leave
// the gigabyte behind.
std::unique_ptr<BenchEditor> g_editor;

// Built from 1 MiB pieces so that the set-up never holds the document in
// memory.
BenchEditor &Editor()
{
    if (g_editor)
        return *g_editor;
    g_editor = [] {
        auto e = std::make_unique<BenchEditor>();
        e->SetBytesPerColumn(1);
        QFont courier(QStringLiteral("Courier"));
        courier.setPixelSize(16);
        e->setFont(courier);
        e->Colors().SetOddColumn(clNavy);
        e->Colors().SetEvenColumn(clNavy);
        DocumentStore &document = e->Document();
        bench::AppendGenerated(document, kDocumentSize, [](std::int64_t offset) {
            return static_cast<std::uint8_t>(offset * 31 + (offset >> 20));
        });
        e->DataSizeChanged();
        // A few changed bytes and a selection, so every colour rule runs.
        for (int offset = 0; offset < kDocumentSize; offset += 4093)
            document.MarkByteChanged(offset);
        e->SetSelStart(kDocumentSize / 2);
        e->SetSelEnd(kDocumentSize / 2 + 100000);
        e->SetMarker(3, 1000);
        int width = 4;
        for (int col = 0; col < e->GridCols(); ++col)
            width += e->ColWidth(col);
        e->resize(width + 20, kRows * e->DefaultRowHeight() + 4);
        e->show();
        QCoreApplication::processEvents();
        return e;
    }();
    return *g_editor;
}

std::vector<int> ArbitraryTopRows(const BenchEditor &editor)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> row(0, editor.GridRows() - kRows);
    std::vector<int> rows(256);
    for (int &r : rows)
        r = row(random);
    return rows;
}

void Report(benchmark::State &state, BenchEditor &editor)
{
    state.counters["rows"] = editor.VisibleRowCount();
    state.counters["cells"] = editor.VisibleRowCount() * editor.GridCols();
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

// A frame as the window system asks for it: a paint event of the viewport.
void BM_PaintFrameAtArbitraryOffset(benchmark::State &state)
{
    BenchEditor &editor = Editor();
    const std::vector<int> rows = ArbitraryTopRows(editor);
    QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::size_t next = 0;
    for (auto _ : state) {
        editor.SetTopRow(rows[next++ % rows.size()]);
        editor.viewport()->render(&image);
    }
    Report(state, editor);
}
BENCHMARK(BM_PaintFrameAtArbitraryOffset)->Unit(benchmark::kMillisecond)->UseRealTime();

// The paint loop alone: every cell's PaintCell, the rest of the area, the caret.
void BM_PaintLoopAtArbitraryOffset(benchmark::State &state)
{
    BenchEditor &editor = Editor();
    const std::vector<int> rows = ArbitraryTopRows(editor);
    QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::size_t next = 0;
    for (auto _ : state) {
        editor.SetTopRow(rows[next++ % rows.size()]);
        QPainter painter(&image);
        editor.PaintView(painter);
    }
    Report(state, editor);
}
BENCHMARK(BM_PaintLoopAtArbitraryOffset)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same view painted again: no refill, the cost of drawing alone.
void BM_PaintLoopSameView(benchmark::State &state)
{
    BenchEditor &editor = Editor();
    editor.SetTopRow(editor.GridRows() / 3);
    QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        editor.PaintView(painter);
    }
    Report(state, editor);
}
BENCHMARK(BM_PaintLoopSameView)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return quorvane::bench::RunGuiBenchmarks(argc, argv, [] { g_editor.reset(); });
}
