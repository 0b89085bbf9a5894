// Searching a large document for a pattern it does not hold, so that every
// byte is looked at: through the document store (the editor's own reads of
// its temporary file, which sits in the page cache) in chunks of 256 KiB,
// 1 MiB and 4 MiB, against glibc's memmem over the same bytes in memory.
// The document is 1 GiB; QUORVANE_BENCH_SEARCH_MIB picks another size (at
// most 2047) where memory is short: the run holds the bytes once in the
// process and twice in the page cache (the loaded file and the store's copy).
// Counters: bytes per second, and the resident memory the timed part added.
// Besides: the search alone from memory, a text ignoring case (no position
// of one value, so no memmem), matches at every byte of a long run, and the
// worst cases of long patterns on a 5 MB image.

#include "hexeditor/document/byte_search.h"
#include "hexeditor/document/document_store.h"
#include "support/peak_memory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvane;

std::int32_t DocumentSize()
{
    const char *mib = std::getenv("QUORVANE_BENCH_SEARCH_MIB");
    const long value = mib != nullptr ? std::strtol(mib, nullptr, 10) : 1024;
    return static_cast<std::int32_t>(std::clamp(value, 1L, 2047L) << 20);
}

// Eight bytes the document never holds: its bytes are drawn from 0 to 0xEF.
constexpr std::uint8_t kAbsent[] = {0x12, 0x34, 0x56, 0x78, 0xF0, 0x9A, 0xBC, 0xDE};

struct Corpus {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<DocumentStore> store;
};

void WriteAll(int fd, const std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            throw std::runtime_error("cannot write the benchmark's document");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The bytes in memory, written to a file in the program's private folder and
// loaded from there as Open loads an image; then read through once, so that
// every run finds the store's file in the page cache.
const Corpus &Document()
{
    static const std::unique_ptr<Corpus> corpus = [] {
        auto c = std::make_unique<Corpus>();
        c->bytes.resize(static_cast<std::size_t>(DocumentSize()));
        std::mt19937_64 random(42);
        std::ranges::generate(c->bytes, [&] { return static_cast<std::uint8_t>(random() % 0xF0); });

        const std::string path = (std::filesystem::temp_directory_path() / "search-document.bin").string();
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            throw std::runtime_error("cannot create the benchmark's document");
        WriteAll(fd, c->bytes.data(), c->bytes.size());
        c->store = std::make_unique<DocumentStore>();
        c->store->LoadFromFile(fd);
        ::close(fd);
        std::filesystem::remove(path);

        std::vector<std::uint8_t> piece(1 << 20);
        const std::int32_t size = c->store->GetDataSize();
        for (std::int32_t pos = 0; pos < size; pos += static_cast<std::int32_t>(piece.size()))
            c->store->ReadBuffer(piece.data(), pos, std::min(size - pos, static_cast<std::int32_t>(piece.size())));
        return c;
    }();
    return *corpus;
}

ByteReader StoreReader(const DocumentStore &store)
{
    return [&store](std::uint8_t *buffer, std::int64_t pos, std::size_t count) {
        store.ReadBuffer(buffer, static_cast<std::int32_t>(pos), static_cast<std::int32_t>(count));
    };
}

BytePattern AbsentPattern()
{
    std::vector<ByteSet> positions(std::size(kAbsent));
    std::ranges::transform(kAbsent, positions.begin(), [](std::uint8_t b) { return ByteSet().set(b); });
    return BytePattern(std::move(positions));
}

void Report(benchmark::State &state, std::int64_t size, long baselineKiB)
{
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(bench::PeakRssKiB() - baselineKiB) / 1024.0;
}

void Search(benchmark::State &state, const ByteReader &read, const BytePattern &pattern, std::size_t chunk)
{
    const std::int64_t size = static_cast<std::int64_t>(Document().bytes.size());
    bench::ResetPeakRss();
    const long baseline = bench::PeakRssKiB();
    for (auto _ : state) {
        if (FindFirst(read, size, pattern, {0, size}, {chunk, {}}))
            state.SkipWithError("the absent pattern was found");
    }
    Report(state, size, baseline);
}

// (a) Through the store, with the chunk in KiB as the argument.
void BM_SearchDocument(benchmark::State &state)
{
    Search(state, StoreReader(*Document().store), AbsentPattern(), static_cast<std::size_t>(state.range(0)) << 10);
}
BENCHMARK(BM_SearchDocument)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// (b) memmem over the bytes in memory: the speed (a) is measured against.
void BM_MemmemInMemory(benchmark::State &state)
{
    const auto &bytes = Document().bytes;
    bench::ResetPeakRss();
    const long baseline = bench::PeakRssKiB();
    for (auto _ : state) {
        const void *hit = ::memmem(bytes.data(), bytes.size(), kAbsent, sizeof kAbsent);
        benchmark::DoNotOptimize(hit);
        if (hit != nullptr)
            state.SkipWithError("the absent pattern was found");
    }
    Report(state, static_cast<std::int64_t>(bytes.size()), baseline);
}
BENCHMARK(BM_MemmemInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search alone, reading from memory: what the store's reads add is the
// difference to (a).
void BM_SearchMemory(benchmark::State &state)
{
    Search(state, MemoryReader(Document().bytes), AbsentPattern(), kSearchChunk);
}
BENCHMARK(BM_SearchMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pattern without a single-value position (text with ignore case): the
// walk on the narrowest position instead of memmem.
void BM_SearchDocumentIgnoringCase(benchmark::State &state)
{
    const AnsiChar text[] = {'q', 'u', 'o', 'r', 'v', 'a', 'n', 'e'};
    const PatternParse parse = TextPattern(text, ttAnsi, true);
    Search(state, StoreReader(*Document().store), *parse.pattern, kSearchChunk);
}
BENCHMARK(BM_SearchDocumentIgnoringCase)->Unit(benchmark::kMillisecond)->UseRealTime();

// Matches at every byte, as a run of erased flash (FF) gives a search for
// FF FF FF FF: the cost per match rather than per byte. 64 MiB in memory.
void BM_EveryMatchInARun(benchmark::State &state)
{
    const std::vector<std::uint8_t> run(std::size_t{64} << 20, 0xFF);
    const BytePattern pattern(std::vector<ByteSet>(4, ByteSet().set(0xFF)));
    const auto size = static_cast<std::int64_t>(run.size());
    for (auto _ : state) {
        std::int64_t matches = 0;
        (void)ForEachMatch(MemoryReader(run), size, pattern, [&](std::int64_t) { return ++matches > 0; });
        if (matches != size - 3)
            state.SkipWithError("a match was missed");
    }
    state.SetItemsProcessed(state.iterations() * (size - 3));
}
BENCHMARK(BM_EveryMatchInARun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worst a long pattern can do: on a 5 MB image of one byte value, every
// start passes the quick tests and fails only at the pattern's far end, so a
// check of each start in turn costs the image's size times the pattern's
// length. The argument is the pattern's length: the tester's 30,000 bytes
// and 100 KiB, and the longest pattern a user can type (kMaxPatternBytes).
// Counter: the longest time between two progress reports, which is how long
// Esc may wait.
constexpr std::size_t kImageBytes = 5'000'000;

// "00 ?? 00 ?? ... 00 ?? 01": no run of single values longer than one, and
// the 01 checked last among the single values.
std::vector<ByteSet> ZerosBetweenWildcards(std::size_t length)
{
    std::vector<ByteSet> positions(length, ByteSet().set());
    for (std::size_t i = 0; i + 2 < length; i += 2)
        positions[i] = ByteSet().set(0x00);
    positions.back() = ByteSet().set(0x01);
    return positions;
}

// "aa...ab" ignoring case, as TextPattern makes it.
std::vector<ByteSet> LettersIgnoringCase(std::size_t length)
{
    std::vector<ByteSet> positions(length, ByteSet().set('A').set('a'));
    positions.back() = ByteSet().set('B').set('b');
    return positions;
}

void SearchWorstCase(benchmark::State &state, std::uint8_t fill, std::vector<ByteSet> (*shape)(std::size_t))
{
    const std::vector<std::uint8_t> image(kImageBytes, fill);
    const BytePattern pattern(shape(static_cast<std::size_t>(state.range(0))));
    const auto size = static_cast<std::int64_t>(image.size());
    using Clock = std::chrono::steady_clock;
    Clock::duration longestGap{};
    for (auto _ : state) {
        auto last = Clock::now();
        SearchOptions options;
        options.progress = [&](std::int64_t, std::int64_t) {
            const auto now = Clock::now();
            longestGap = std::max(longestGap, now - last);
            last = now;
            return true;
        };
        if (FindFromCursor(MemoryReader(image), size, pattern, 0, SearchDirection::Forward, options))
            state.SkipWithError("the absent pattern was found");
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["longest_progress_gap_ms"] = std::chrono::duration<double, std::milli>(longestGap).count();
}

void BM_WildcardPatternOnZeros(benchmark::State &state)
{
    SearchWorstCase(state, 0x00, ZerosBetweenWildcards);
}
BENCHMARK(BM_WildcardPatternOnZeros)->Arg(30000)->Arg(kMaxPatternBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 KiB is past what the parsers accept; made here directly, it shows what
// the limit buys.
void BM_IgnoringCaseOnOneLetter(benchmark::State &state)
{
    SearchWorstCase(state, 'A', LettersIgnoringCase);
}
BENCHMARK(BM_IgnoringCaseOnOneLetter)->Arg(kMaxPatternBytes)->Arg(102400)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
