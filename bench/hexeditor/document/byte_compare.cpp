// Comparing two 1 GiB images that differ in 1,000 scattered bytes, as Ctrl+K
// compares them: the first loaded into a document store (the editor's
// temporary file) and read through it, the second read from its file, both
// a chunk at a time; against `cmp -l` of the same two files, run in the same
// program, which reads and compares them just as far. Every file sits in the
// page cache before a run (each is read through once), so both read memory,
// not the disk. QUORVANE_BENCH_COMPARE_MIB picks another size (at most 2047)
// where disk or memory is short: the run writes three files of that size
// (two images and the store's copy) in its private temporary folder.
// Counters: bytes per second of each file, the resident memory the timed
// part added, and for the comparison the ranges found.
// Besides: stepping through every range with F6 from the start to the end.

#include "hexeditor/document/byte_compare.h"
#include "hexeditor/document/document_store.h"
#include "platform/posix/file_stream.h"
#include "support/peak_memory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

using namespace quorvane;

constexpr int kDifferences = 1000;

std::int64_t ImageSize()
{
    const char *mib = std::getenv("QUORVANE_BENCH_COMPARE_MIB");
    const long value = mib != nullptr ? std::strtol(mib, nullptr, 10) : 1024;
    return std::int64_t{std::clamp(value, 1L, 2047L)} << 20;
}

struct Pair {
    std::string pathA;
    std::string pathB;
    std::unique_ptr<DocumentStore> store; // A as the editor holds it
    std::unique_ptr<FileStream> fileB;
};

void WriteAll(int fd, const std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            throw std::runtime_error("cannot write the benchmark's image");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

int Create(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    return fd;
}

void ReadThrough(const FileStream &file)
{
    std::vector<std::uint8_t> piece(std::size_t{1} << 20);
    for (std::int64_t pos = 0;;) {
        const std::size_t got = file.ReadSome(piece.data(), pos, piece.size());
        if (got == 0)
            break;
        pos += static_cast<std::int64_t>(got);
    }
}

// Random bytes written a piece at a time, never held whole; B is A with one
// byte changed in each of 1,000 equal stretches, so no two are neighbours.
const Pair &Images()
{
    static const std::unique_ptr<Pair> pair = [] {
        auto p = std::make_unique<Pair>();
        const auto folder = std::filesystem::temp_directory_path();
        p->pathA = (folder / "compare-a.bin").string();
        p->pathB = (folder / "compare-b.bin").string();
        const int a = Create(p->pathA);
        const int b = Create(p->pathB);
        const std::int64_t size = ImageSize();
        const std::int64_t stretch = size / kDifferences;
        std::mt19937_64 random(42);
        std::vector<std::int64_t> changed;
        for (int i = 0; i < kDifferences; ++i)
            changed.push_back(i * stretch + 1 + static_cast<std::int64_t>(random() % (stretch - 2)));
        std::vector<std::uint8_t> piece(std::size_t{1} << 20);
        auto next = changed.begin();
        for (std::int64_t done = 0; done < size;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size - done, std::ssize(piece)));
            std::generate_n(piece.begin(), n, [&] { return static_cast<std::uint8_t>(random()); });
            WriteAll(a, piece.data(), n);
            for (; next != changed.end() && *next < done + static_cast<std::int64_t>(n); ++next)
                piece[static_cast<std::size_t>(*next - done)] ^= 0x5A;
            WriteAll(b, piece.data(), n);
            done += static_cast<std::int64_t>(n);
        }
        p->store = std::make_unique<DocumentStore>();
        p->store->LoadFromFile(a);
        ::close(a);
        p->fileB = std::make_unique<FileStream>(b);
        // Into the page cache: the store's copy, and both files for cmp.
        std::vector<std::uint8_t> chunk(std::size_t{1} << 20);
        const std::int32_t stored = p->store->GetDataSize();
        for (std::int32_t pos = 0; pos < stored; pos += static_cast<std::int32_t>(chunk.size()))
            p->store->ReadBuffer(chunk.data(), pos, std::min(stored - pos, static_cast<std::int32_t>(chunk.size())));
        ReadThrough(*p->fileB);
        ReadThrough(FileStream(::open(p->pathA.c_str(), O_RDONLY | O_CLOEXEC)));
        return p;
    }();
    return *pair;
}

CompareSide DocumentSide(const DocumentStore &store, std::int64_t size)
{
    return {[&store](std::uint8_t *buffer, std::int64_t pos, std::size_t count) {
                store.ReadBuffer(buffer, static_cast<std::int32_t>(pos), static_cast<std::int32_t>(count));
            },
            size};
}

CompareSide FileSide(const FileStream &file, std::int64_t size)
{
    return {[&file](std::uint8_t *buffer, std::int64_t pos, std::size_t count) { file.ReadExact(buffer, pos, count); },
            size};
}

void Report(benchmark::State &state, long baselineKiB)
{
    state.SetBytesProcessed(state.iterations() * ImageSize());
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(bench::PeakRssKiB() - baselineKiB) / 1024.0;
}

// (a) The comparison Ctrl+K runs, with the chunk in KiB as the argument.
void BM_CompareDocumentWithFile(benchmark::State &state)
{
    const Pair &pair = Images();
    const std::int64_t size = ImageSize();
    const CompareSide a = DocumentSide(*pair.store, size);
    const CompareSide b = FileSide(*pair.fileB, size);
    const CompareOptions options{static_cast<std::size_t>(state.range(0)) << 10, {}};
    bench::ResetPeakRss();
    const long baseline = bench::PeakRssKiB();
    std::int64_t ranges = 0;
    for (auto _ : state) {
        const auto found = CountByteDifferences(a, b, options);
        if (!found || found->bytes != kDifferences)
            state.SkipWithError("the planted differences were not found");
        ranges = found ? found->ranges : 0;
    }
    Report(state, baseline);
    state.counters["ranges"] = static_cast<double>(ranges);
}
BENCHMARK(BM_CompareDocumentWithFile)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// (b) cmp -l over the same two files, its listing written to a file: the speed (a)
// is measured against.
void BM_CmpList(benchmark::State &state)
{
    const Pair &pair = Images();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Into a file, not /dev/null: cmp stops at the first difference when
    // it sees its listing thrown away.
    const std::string listing = (std::filesystem::temp_directory_path() / "cmp-listing.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = "cmp";
    std::string list = "-l";
    std::vector<char *> argv{program.data(), list.data(), const_cast<char *>(pair.pathA.c_str()),
                             const_cast<char *>(pair.pathB.c_str()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cmp", &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cmp cannot be started");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // 1: the files differ, as they do.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
            state.SkipWithError("cmp did not find the files different");
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(state.iterations() * ImageSize());
}
BENCHMARK(BM_CmpList)->Unit(benchmark::kMillisecond)->UseRealTime();

// F6 from the document's start through every range to its end, then the
// step that wraps: each step reads from the cursor to the next range.
void BM_StepThroughEveryRange(benchmark::State &state)
{
    const Pair &pair = Images();
    const std::int64_t size = ImageSize();
    const CompareSide a = DocumentSide(*pair.store, size);
    const CompareSide b = FileSide(*pair.fileB, size);
    bench::ResetPeakRss();
    const long baseline = bench::PeakRssKiB();
    for (auto _ : state) {
        int steps = 0;
        std::int64_t cursor = -1;
        for (;;) {
            const auto step = FindDifferingRange(a, b, cursor, SearchDirection::Forward);
            if (!step || step->wrapped)
                break;
            cursor = step->first;
            ++steps;
        }
        if (steps != kDifferences)
            state.SkipWithError("a range was missed");
    }
    Report(state, baseline);
}
BENCHMARK(BM_StepThroughEveryRange)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
