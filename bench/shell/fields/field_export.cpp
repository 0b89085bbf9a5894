// Export of a full-size image: one scan per id, as the searches were first
// described, against the one-pass index; the whole file against the pieces
// quorvane-cli writes as they come, on an image of random bytes (thousands
// of chance records, megabytes of export); and LocateField against a pass
// that does nothing but memchr for the marker byte.
//
// The program ends with the ratios, all measured in this one run.

#include "shell/fields/field_export.h"
#include "shell/fields/field_index.h"
#include "shell/fields/field_locate.h"
#include "shell/fields/field_scanner.h"
#include "shell/fields/memory_image.h"
#include "shell/fields/field_image_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace {

using quorvane::ExportFields;
using quorvane::FieldIndex;
using quorvane::FieldScanner;
using quorvane::ImageCapacity;
using quorvane::kFieldMarker;
using quorvane::test_support::FieldImageBuilder;

// Sets both how many distinct ids are drawn and how many equal slots the image is cut into. It
// must stay below the 16,382 ids the draw can give, or the loop that collects them would never
// end.
constexpr int kRecordCount = 2000;
constexpr std::uint32_t kAbsentId = 1000; // never planted

// A full-size image of random bytes without stray marker bytes, holding
// about 2,000 records of distinct ids with 1 to 256 data bytes each.
const std::vector<std::uint8_t> &Image()
{
    // Built by the first call and shared by every later one, so the benchmarks all measure the
    // same bytes.
    static const std::vector<std::uint8_t> image = [] {
        // The fixed seed makes every run plant the same records, so results can be compared
        // between runs.
        std::mt19937 random(20240611);
        FieldImageBuilder b(ImageCapacity);
        b.Randomize(random());
        auto bytes = b.Take();
        // Markers in the filler are changed before the headers go in. Done afterwards, this pass
        // would also rewrite the marker bytes of the planted headers.
        for (auto &byte : bytes)
            if (byte == kFieldMarker)
                byte = kFieldMarker + 1;
        FieldImageBuilder planted(0);
        // The set drops ids drawn twice, so the loop goes on until there are enough distinct ones.
        // It also yields them in ascending order, which is the order they take in the image.
        std::set<std::uint32_t> ids;
        while (ids.size() < kRecordCount) {
            // The remainder is 0 to 16382, so ids run from 1 to 16383 and 0 is never planted.
            const auto id = 1 + random() % 16383;
            if (id != kAbsentId)
                ids.insert(id);
        }
        const std::size_t stride = bytes.size() / kRecordCount;
        std::size_t slot = 0;
        for (const auto id : ids) {
            const auto lengthByte = static_cast<std::uint8_t>(random());
            // Each record starts at most stride - 261 bytes into its own slot, which leaves room
            // for a header and 256 data bytes before the next slot. The stride must be above 260,
            // or the unsigned remainder breaks down.
            const std::size_t at = slot++ * stride + random() % (stride - 260);
            const auto header = quorvane::test_support::FieldHeader(id, lengthByte);
            // Only the header is written; the record's data is whatever filler already follows it.
            std::copy(header.begin(), header.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return bytes;
    }();
    return image;
}

void BM_ExportPerIdScan(benchmark::State &state)
{
    const auto &image = Image();
    // Made outside the loop, so that setting up the scanner is not timed.
    const FieldScanner scanner(image);
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto result = ExportFields(image, scanner);
        lines = result.lines.size();
        benchmark::DoNotOptimize(result.lines.data());
    }
    // Runs after the clock has stopped and compares only the number of lines, not their text.
    if (ExportFields(image).lines.size() != lines)
        state.SkipWithError("scans and index disagree");
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ExportPerIdScan)->Unit(benchmark::kMillisecond)->Iterations(1);

// The timed part covers both the export and putting its lines together into the bytes of one file.
void BM_ExportIndexed(benchmark::State &state)
{
    const auto &image = Image();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto file = ExportFields(image).FileBytes();
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportIndexed)->Unit(benchmark::kMillisecond);

// Full-size random bytes, as a dump of an unknown phone may look: every
// marker byte can start a record, about 5,500 of them.
const std::vector<std::uint8_t> &RandomImage()
{
    static const std::vector<std::uint8_t> image = FieldImageBuilder(ImageCapacity).Randomize(20240612).Take();
    return image;
}

void BM_ExportRandomWhole(benchmark::State &state)
{
    const auto &image = RandomImage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto file = ExportFields(image).FileBytes();
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportRandomWhole)->Unit(benchmark::kMillisecond);

void BM_ExportRandomInPieces(benchmark::State &state)
{
    const auto &image = RandomImage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Starts again at each pass, so that after the loop it holds the size of one export and
        // can be compared with the whole file.
        bytes = 0;
        (void)quorvane::WriteExport(image, [&](std::string_view piece) {
            bytes += piece.size();
            benchmark::DoNotOptimize(piece.data());
        });
    }
    if (bytes != ExportFields(image).FileBytes().size())
        state.SkipWithError("pieces and whole file disagree");
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportRandomInPieces)->Unit(benchmark::kMillisecond);

void BM_IndexBuild(benchmark::State &state)
{
    const auto &image = Image();
    for (auto _ : state) {
        // Built and destroyed within each iteration, so both are timed.
        const FieldIndex index(image);
        benchmark::DoNotOptimize(&index);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

// The id is in no planted header, so no early match shortens the search and the time can be set
// against the full memchr pass.
void BM_LocateFieldAbsent(benchmark::State &state)
{
    const auto &image = Image();
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvane::LocateField(image, kAbsentId));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_LocateFieldAbsent)->Unit(benchmark::kMillisecond);

void BM_ScannerLocateFieldAbsent(benchmark::State &state)
{
    const auto &image = Image();
    const FieldScanner scanner(image);
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner.LocateField(kAbsentId));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_ScannerLocateFieldAbsent)->Unit(benchmark::kMillisecond);

// The floor for any search that must look at every marker byte.
void BM_MemchrPass(benchmark::State &state)
{
    const auto &image = Image();
    for (auto _ : state) {
        std::size_t markers = 0;
        const std::uint8_t *p = image.data();
        const std::uint8_t *const end = p + image.size();
        while (const void *hit = std::memchr(p, kFieldMarker, static_cast<std::size_t>(end - p))) {
            ++markers;
            // Steps past the hit, or the same byte would be found forever. After a marker in the
            // last byte the remaining length is 0, memchr returns null and the loop ends.
            p = static_cast<const std::uint8_t *>(hit) + 1;
        }
        benchmark::DoNotOptimize(markers);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BM_MemchrPass)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregates and failed runs are left out. The accumulated time covers all iterations, so
        // 2 s over 4 iterations is kept as 0.5 s. The function name has no suffix such as
        // "/iterations:1", so the plain names given to Ratio match; a repeated run replaces the
        // earlier one.
        for (const auto &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    // Prints nothing when either benchmark has no time, for instance because a filter left it out.
    // With 0.5 s and 0.1 s it prints 5.0.
    void Ratio(const char *text, const std::string &slow, const std::string &fast) const
    {
        const auto s = m_seconds.find(slow);
        const auto f = m_seconds.find(fast);
        if (s != m_seconds.end() && f != m_seconds.end())
            std::printf("%-44s %12.1f  (%s / %s)\n", text, s->second / f->second, slow.c_str(), fast.c_str());
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char **argv)
{
    // Takes the library's own flags out of argv, so whatever is left for the next check is unknown
    // and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    (void)Image(); // built before any timing
    (void)RandomImage();
    RatioReporter reporter;
    // The reporter has to be passed in here, since the ratios below read the times it collects
    // during this call.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.Ratio("export: per-id scanning vs index", "BM_ExportPerIdScan", "BM_ExportIndexed");
    reporter.Ratio("export with index vs memchr pass", "BM_ExportIndexed", "BM_MemchrPass");
    reporter.Ratio("random image: whole file vs pieces", "BM_ExportRandomWhole", "BM_ExportRandomInPieces");
    reporter.Ratio("LocateField vs memchr pass", "BM_LocateFieldAbsent", "BM_MemchrPass");
    reporter.Ratio("plain-scan LocateField vs memchr pass", "BM_ScannerLocateFieldAbsent", "BM_MemchrPass");
    benchmark::Shutdown();
    return 0;
}
