// Undo and redo on large documents: a 1 MiB Ctrl+Delete at the start of a
// 1 GiB document, and 10,000 typed bytes. Each edit, undo and redo is timed
// on its own; the counters give the peak resident memory the timed part
// added. Undo of the delete should cost about what the delete cost (both
// move the 1 GiB behind the edit point once), and memory should stay within
// a few MiB: the removed bytes wait in the history's file, not in memory.
// The documents live in the program's own state folder, removed at exit.

#include "hexeditor/document/document_store.h"
#include "hexeditor/document/edit_gate.h"
#include "support/generated_document.h"
#include "support/peak_memory.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvane;

constexpr std::int32_t kLargeSize = 1 << 30;
constexpr std::int32_t kDeleteSize = 1 << 20;
constexpr std::int32_t kTypingSize = 1 << 20;
constexpr int kTyped = 10000;

using bench::PeakRssKiB;
using bench::ResetPeakRss;

std::unique_ptr<DocumentStore> MakeDocument(std::int32_t size)
{
    auto store = std::make_unique<DocumentStore>();
    bench::AppendGenerated(*store, size);
    return store;
}

DocumentStore &Large()
{
    static const std::unique_ptr<DocumentStore> store = MakeDocument(kLargeSize);
    return *store;
}

DocumentStore &Small()
{
    static const std::unique_ptr<DocumentStore> store = MakeDocument(kTypingSize);
    return *store;
}

EditView ViewAt(std::int32_t offset)
{
    return {offset, false, false, {-1, -1, -1}};
}

// The steps THexEditor takes for Ctrl+Delete of a selection and for one
// typed overwrite.
void DeleteAtStart(DocumentStore &store)
{
    if (!BeginEdit(store, ekBytesRemoved, 0, kDeleteSize, false))
        throw std::logic_error("removal refused");
    store.RecordEdit(ekBytesRemoved, 0, kDeleteSize, nullptr, 0, ViewAt(0));
    store.CutModifiedBytes(0);
    store.InternalDeleteRange(0, kDeleteSize);
    store.DataSizeChanged();
    store.FinishEdit(ViewAt(0));
}

void TypeByte(DocumentStore &store, std::int32_t pos)
{
    const auto value = static_cast<std::uint8_t>(store.ReadByte(pos) ^ 0x5A);
    if (!BeginEdit(store, ekByteChanged, 1, 1, false))
        throw std::logic_error("overwrite refused");
    store.RecordEdit(ekByteChanged, pos, 1, &value, 1, ViewAt(pos));
    store.WriteByte(pos, value);
    store.UpdateCacheByte(pos, value);
    store.MarkByteChanged(pos);
    store.FinishEdit(ViewAt(pos + 1));
}

void TypeAll(DocumentStore &store)
{
    for (int i = 0; i < kTyped; ++i)
        TypeByte(store, i * 97 % kTypingSize);
}

void UndoAll(DocumentStore &store)
{
    while (store.CanUndo())
        (void)store.Undo();
}

void RedoAll(DocumentStore &store)
{
    while (store.CanRedo())
        (void)store.Redo();
}

void Report(benchmark::State &state, long baselineKiB)
{
    const long peak = PeakRssKiB();
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peak - baselineKiB) / 1024.0;
}

enum class Timed { Edit, Undo, Redo };

// One round: the edit, all of it undone, and for Redo made again and undone
// once more, so every round starts from the same document. Only the step
// named by `timed` runs on the clock.
template <typename Edit>
void EditUndoRedo(benchmark::State &state, DocumentStore &store, Timed timed, Edit edit)
{
    const auto step = [&](Timed phase, const auto &work) {
        if (phase != timed)
            state.PauseTiming();
        work();
        if (phase != timed)
            state.ResumeTiming();
    };
    ResetPeakRss();
    const long baseline = PeakRssKiB();
    for (auto _ : state) {
        step(Timed::Edit, [&] { edit(store); });
        step(Timed::Undo, [&] { UndoAll(store); });
        if (timed == Timed::Redo) {
            step(Timed::Redo, [&] { RedoAll(store); });
            step(Timed::Undo, [&] { UndoAll(store); });
        }
    }
    Report(state, baseline);
}

void BM_CtrlDelete1MiB(benchmark::State &state)
{
    EditUndoRedo(state, Large(), Timed::Edit, DeleteAtStart);
}
void BM_UndoCtrlDelete1MiB(benchmark::State &state)
{
    EditUndoRedo(state, Large(), Timed::Undo, DeleteAtStart);
}
void BM_RedoCtrlDelete1MiB(benchmark::State &state)
{
    EditUndoRedo(state, Large(), Timed::Redo, DeleteAtStart);
}
BENCHMARK(BM_CtrlDelete1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UndoCtrlDelete1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RedoCtrlDelete1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Type10000Bytes(benchmark::State &state)
{
    EditUndoRedo(state, Small(), Timed::Edit, TypeAll);
}
void BM_Undo10000TypedBytes(benchmark::State &state)
{
    EditUndoRedo(state, Small(), Timed::Undo, TypeAll);
}
void BM_Redo10000TypedBytes(benchmark::State &state)
{
    EditUndoRedo(state, Small(), Timed::Redo, TypeAll);
}
BENCHMARK(BM_Type10000Bytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Undo10000TypedBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Redo10000TypedBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
