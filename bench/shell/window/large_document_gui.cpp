// The main window on a large image (1.5 GiB, or $QUORVANE_LARGE_MIB MiB),
// offscreen, step by step as a user goes: open it through the Open command,
// jump to the end and back, page through, overwrite bytes, delete a
// selection (near the end, and at the start, where every byte behind it
// moves), save it under a new name. Every step is timed with the repaint it
// causes, and reports the peak resident memory while it ran ("peak_MiB",
// from the kernel's VmHWM after a reset) and the process's resident size
// after it ("rss_MiB").
//
// The floors are timed in the same run, on the same file system: a plain
// `cp` of the image followed by an fsync of the copy (what a save cannot
// beat), before the open and again after the save; and reading the first
// screen's bytes and then the whole image (what an open cannot beat).
//
// The image and the saved copy go to $QUORVANE_LARGE_DIR (default: the
// temporary folder), next to the editor's temporary file: about 3 times the
// image's size of free space is needed. Run with --benchmark_filter to pick
// steps; the steps share one window and run in the order written here.

#include "hexeditor/control/hex_editor.h"
#include "shell/window/main_window.h"
#include "support/gui_bench_main.h"
#include "support/peak_memory.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace quorvane;
namespace fs = std::filesystem;

std::int64_t ImageSize()
{
    if (const char *mib = std::getenv("QUORVANE_LARGE_MIB"); mib && *mib)
        return std::int64_t{std::atoi(mib)} << 20;
    return std::int64_t{3} << 29; // 1.5 GiB
}

const std::int64_t kImageSize = ImageSize();

using bench::StatusKiB;

void ReportMemory(benchmark::State &state)
{
    state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM:")) / 1024.0;
    state.counters["rss_MiB"] = static_cast<double>(StatusKiB("VmRSS:")) / 1024.0;
}

fs::path WorkDir()
{
    if (const char *dir = std::getenv("QUORVANE_LARGE_DIR"); dir && *dir)
        return dir;
    return fs::temp_directory_path();
}

// Writes the image in 1 MiB pieces; every piece differs, so a byte shown at
// the wrong place would show.
fs::path MakeImage()
{
    const fs::path path = WorkDir() / "quorvane-large.bin";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> piece(1 << 20);
    for (std::int64_t done = 0; done < kImageSize; done += static_cast<std::int64_t>(piece.size())) {
        for (std::size_t i = 0; i < piece.size(); ++i)
            piece[i] = static_cast<char>((static_cast<std::uint64_t>(done) + i) * 31u + static_cast<std::uint64_t>(done >> 20));
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    if (!out.flush())
        std::abort();
    return path;
}

struct Session {
    testing::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
    fs::path image;
    fs::path saved;

    Session()
    {
        image = MakeImage();
        // On disk before the clock runs, as a file the user opens is: the
        // open should not pay for writing back what the set-up just wrote.
        ::sync();
        saved = WorkDir() / "quorvane-large-saved.bin";
        form = std::make_unique<TForm1>(&dialogs);
        form->show();
        QCoreApplication::processEvents();
    }
    ~Session()
    {
        form.reset();
        std::error_code ignored;
        fs::remove(image, ignored);
        fs::remove(saved, ignored);
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(form->He, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(form->He, &release);
    }
    // Error boxes shown so far; the note that field searches cover only
    // the image's first bytes is expected.
    [[nodiscard]] long Errors() const
    {
        return std::count_if(dialogs.messages.begin(), dialogs.messages.end(),
                             [](const testing::RecordedMessage &m) { return m.kind == MessageKind::Error; });
    }
    // What the user waits for: the queued events, then the editor painted.
    void Settle()
    {
        QCoreApplication::processEvents();
        form->He->viewport()->repaint();
    }
};

// Made at first use, gone before the application object.
std::unique_ptr<Session> g_session;

Session &S()
{
    if (!g_session)
        g_session = std::make_unique<Session>();
    return *g_session;
}

// `cp` of the image to a new file beside it, then an fsync of the copy: the
// bytes a save must write, written the plainest way.
void CopyFloor(benchmark::State &state)
{
    Session &s = S();
    const fs::path copy = WorkDir() / "quorvane-large-floor.bin";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(copy);
        ::sync();
        state.ResumeTiming();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execlp("cp", "cp", "--reflink=never", s.image.c_str(), copy.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0 || status != 0)
            state.SkipWithError("cp and fsync failed");
        ::close(fd);
    }
    std::error_code ignored;
    fs::remove(copy, ignored);
    ::sync();
}

void BM_CopyFloorBefore(benchmark::State &state)
{
    CopyFloor(state);
}
BENCHMARK(BM_CopyFloorBefore)->Iterations(1)->Unit(benchmark::kMillisecond);

// What an open that reads lazily cannot beat: the first screen's bytes.
void BM_ReadFirstScreenFloor(benchmark::State &state)
{
    Session &s = S();
    std::vector<char> screen(64 * 1024);
    for (auto _ : state) {
        const int fd = ::open(s.image.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::pread(fd, screen.data(), screen.size(), 0) <= 0)
            state.SkipWithError("cannot read the image");
        ::close(fd);
    }
}
BENCHMARK(BM_ReadFirstScreenFloor)->Unit(benchmark::kMicrosecond);

// Every byte of the image read once (`cat` of it), as an eager open must.
void BM_ReadWholeFloor(benchmark::State &state)
{
    Session &s = S();
    std::vector<char> piece(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(s.image.c_str(), O_RDONLY | O_CLOEXEC);
        while (::read(fd, piece.data(), piece.size()) > 0) {
        }
        ::close(fd);
    }
}
BENCHMARK(BM_ReadWholeFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State &state)
{
    Session &s = S();
    for (auto _ : state) {
        bench::ResetPeakRss();
        s.dialogs.Choose(QString::fromStdString(s.image.string()));
        s.form->SpeedButton2Click();
        s.Settle();
        ReportMemory(state);
    }
    if (s.form->He->GetDataSize() != kImageSize || s.Errors() != 0)
        state.SkipWithError("the image did not open whole");
    s.form->He->setFocus();
}
BENCHMARK(BM_Open)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JumpToEndAndBack(benchmark::State &state)
{
    Session &s = S();
    bench::ResetPeakRss();
    for (auto _ : state) {
        s.Key(Qt::Key_End, Qt::ControlModifier);
        s.Settle();
        s.Key(Qt::Key_Home, Qt::ControlModifier);
        s.Settle();
    }
    ReportMemory(state);
    s.Key(Qt::Key_End, Qt::ControlModifier);
    s.Settle();
    if (s.form->He->GetCursorPos() != kImageSize - 1)
        state.SkipWithError("Ctrl+End did not reach the last byte");
}
BENCHMARK(BM_JumpToEndAndBack)->Unit(benchmark::kMillisecond);

void BM_PageUp(benchmark::State &state)
{
    Session &s = S();
    bench::ResetPeakRss();
    for (auto _ : state) {
        s.Key(Qt::Key_PageUp);
        s.Settle();
    }
    ReportMemory(state);
}
BENCHMARK(BM_PageUp)->Unit(benchmark::kMillisecond);

void BM_Overwrite(benchmark::State &state)
{
    Session &s = S();
    bench::ResetPeakRss();
    int digit = 0;
    for (auto _ : state) {
        // Two hex digits: one byte rewritten, the cursor on to the next.
        for (int i = 0; i < 2; ++i) {
            const char c = "0123456789ABCDEF"[digit++ % 16];
            s.Key(c <= '9' ? Qt::Key_0 + (c - '0') : Qt::Key_A + (c - 'A'), Qt::NoModifier, QString(QChar(c)));
        }
        s.Settle();
    }
    ReportMemory(state);
    if (!s.form->He->Modified())
        state.SkipWithError("typing changed nothing");
}
BENCHMARK(BM_Overwrite)->Unit(benchmark::kMillisecond);

// Selects `count` bytes from `from` and removes them with Ctrl+Delete.
void DeleteSelection(benchmark::State &state, std::int32_t from, std::int32_t count)
{
    Session &s = S();
    bench::ResetPeakRss();
    for (auto _ : state) {
        state.PauseTiming();
        const std::int32_t before = s.form->He->GetDataSize();
        s.form->He->SetSelStart(from);
        s.form->He->SetSelEnd(from + count - 1);
        s.Settle();
        state.ResumeTiming();
        s.Key(Qt::Key_Delete, Qt::ControlModifier);
        s.Settle();
        if (s.form->He->GetDataSize() != before - count)
            state.SkipWithError("Ctrl+Delete did not remove the selection");
    }
    ReportMemory(state);
}

void BM_DeleteSelectionNearEnd(benchmark::State &state)
{
    DeleteSelection(state, S().form->He->GetDataSize() - (1 << 20), 4096);
}
BENCHMARK(BM_DeleteSelectionNearEnd)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DeleteSelectionAtStart(benchmark::State &state)
{
    DeleteSelection(state, 0, 4096);
}
BENCHMARK(BM_DeleteSelectionAtStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    Session &s = S();
    for (auto _ : state) {
        bench::ResetPeakRss();
        s.dialogs.Choose(QString::fromStdString(s.saved.string()));
        s.form->SpeedButton3Click();
        s.Settle();
        ReportMemory(state);
    }
    std::error_code error;
    if (fs::file_size(s.saved, error) != static_cast<std::uintmax_t>(s.form->He->GetDataSize()) || s.Errors() != 0)
        state.SkipWithError("the document was not saved whole");
}
BENCHMARK(BM_Save)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CopyFloorAfter(benchmark::State &state)
{
    CopyFloor(state);
}
BENCHMARK(BM_CopyFloorAfter)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return quorvane::bench::RunGuiBenchmarks(argc, argv, [] { g_session.reset(); });
}
