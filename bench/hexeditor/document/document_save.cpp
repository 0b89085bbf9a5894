// A one-byte save of a large document against its floor, paired: each
// repetition loads the image into a store, changes one byte, saves it under
// a new name, and then times `cp` of the image with an fsync of the copy on
// the same file system.
// The counters give both times and their ratio; with repetitions, quote the
// medians. The save is timed as a user meets it, right after the edit; the
// floor after a sync, with nothing else to write.
//
// Files go to $QUORVANE_LARGE_DIR (default: the temporary folder), the
// image's size from $QUORVANE_LARGE_MIB (default 1536): about four times
// that of free space. Run with --benchmark_repetitions=5.

#include "hexeditor/document/document_store.h"
#include "hexeditor/document/edit_gate.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace quorvane;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::int64_t ImageSize()
{
    if (const char *mib = std::getenv("QUORVANE_LARGE_MIB"); mib && *mib)
        return std::int64_t{std::atoi(mib)} << 20;
    return std::int64_t{3} << 29;
}

fs::path WorkDir()
{
    if (const char *dir = std::getenv("QUORVANE_LARGE_DIR"); dir && *dir)
        return dir;
    return fs::temp_directory_path();
}

// Every 1 MiB piece differs, so nothing is shared or compressed away.
fs::path MakeImage()
{
    const fs::path path = WorkDir() / "quorvane-save-image.bin";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> piece(1 << 20);
    for (std::int64_t done = 0; done < ImageSize(); done += static_cast<std::int64_t>(piece.size())) {
        for (std::size_t i = 0; i < piece.size(); ++i)
            piece[i] = static_cast<char>((static_cast<std::uint64_t>(done) + i) * 31u + static_cast<std::uint64_t>(done >> 20));
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    out.close();
    ::sync();
    return path;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double CopyFloor(const fs::path &image, const fs::path &copy)
{
    fs::remove(copy);
    ::sync();
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("cp", "cp", "--reflink=never", image.c_str(), copy.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0 || status != 0)
        std::abort();
    ::close(fd);
    return Seconds(start);
}

void BM_OneByteSaveAgainstCopyFloor(benchmark::State &state)
{
    const fs::path image = MakeImage();
    const fs::path saved = WorkDir() / "quorvane-save-saved.bin";
    const fs::path floor = WorkDir() / "quorvane-save-floor.bin";
    for (auto _ : state) {
        double save = 0;
        {
            DocumentStore store;
            const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
            store.LoadFromFile(fd, image.string());
            ::close(fd);
            if (!BeginEdit(store, ekByteChanged, 1, 1, false))
                state.SkipWithError("the edit was refused");
            store.WriteByte(store.GetDataSize() / 2, 0x5A);
            const auto start = Clock::now();
            if (!store.SaveToFile(saved.string()))
                state.SkipWithError(store.SaveErrorText().c_str());
            save = Seconds(start);
        }
        const double cp = CopyFloor(image, floor);
        state.SetIterationTime(save);
        state.counters["save_s"] = save;
        state.counters["cp_fsync_s"] = cp;
        state.counters["ratio"] = save / cp;
        fs::remove(saved);
        fs::remove(floor);
    }
    fs::remove(image);
}
BENCHMARK(BM_OneByteSaveAgainstCopyFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
