// Inserting and removing bytes at the start of a 256 MiB document: every byte
// behind the edit point moves once through the store's bounded buffer. The
// counters report the time per edit, the bytes moved per second and the
// process's peak resident memory while editing.

#include "hexeditor/document/document_store.h"
#include "hexeditor/document/edit_gate.h"
#include "support/generated_document.h"
#include "support/peak_memory.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using quorvane::DocumentStore;

constexpr std::int32_t kDocumentSize = 256 << 20;
constexpr std::int32_t kEditSize = 16;

using quorvane::bench::PeakRssKiB;
using quorvane::bench::ResetPeakRss;

// One 256 MiB document per process.
DocumentStore &Document()
{
    static const std::unique_ptr<DocumentStore> store = [] {
        auto s = std::make_unique<DocumentStore>();
        quorvane::bench::AppendGenerated(*s, kDocumentSize);
        return s;
    }();
    return *store;
}

void Insert(DocumentStore &store, const std::uint8_t *data)
{
    if (!quorvane::BeginEdit(store, quorvane::ekInsertBuffer, kEditSize, 0, false))
        throw std::logic_error("insertion refused");
    store.InternalInsertBuffer(data, kEditSize, 0);
    store.CutModifiedBytes(0);
}

void Delete(DocumentStore &store)
{
    if (!quorvane::BeginEdit(store, quorvane::ekBytesRemoved, 0, kEditSize, false))
        throw std::logic_error("removal refused");
    store.CutModifiedBytes(0);
    store.InternalDeleteRange(0, kEditSize);
    store.DataSizeChanged();
}

void Report(benchmark::State &state, long baselineKiB)
{
    const long peak = PeakRssKiB();
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peak - baselineKiB) / 1024.0;
    state.SetBytesProcessed(state.iterations() * std::int64_t{kDocumentSize});
}

void BM_InsertAtStart(benchmark::State &state)
{
    DocumentStore &store = Document();
    const std::vector<std::uint8_t> data(kEditSize, 0xAB);
    ResetPeakRss();
    const long baseline = PeakRssKiB();
    for (auto _ : state) {
        Insert(store, data.data());
        state.PauseTiming();
        Delete(store); // back to 256 MiB for the next round
        state.ResumeTiming();
    }
    Report(state, baseline);
}
BENCHMARK(BM_InsertAtStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteAtStart(benchmark::State &state)
{
    DocumentStore &store = Document();
    const std::vector<std::uint8_t> data(kEditSize, 0xCD);
    ResetPeakRss();
    const long baseline = PeakRssKiB();
    for (auto _ : state) {
        state.PauseTiming();
        Insert(store, data.data());
        state.ResumeTiming();
        Delete(store);
    }
    Report(state, baseline);
}
BENCHMARK(BM_DeleteAtStart)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
