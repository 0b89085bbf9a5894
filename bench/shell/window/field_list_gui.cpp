// Opening the list of every field (Ctrl+L) on a 5 MB image holding 2,000
// fields with a description each, offscreen: the rows made from the list
// built at Open, the descriptions read from infos.ini, the dialog laid out
// and painted once. The goal is a list ready within one frame (16 ms).
// BM_ListFieldsAtOpen is the one pass an Open adds for it.

#include "shell/fields/field_list.h"
#include "shell/window/main_window.h"
#include "shell/window/main_window_fields_dialog.h"
#include "support/gui_bench_main.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorvane;

constexpr std::size_t kImageSize = 5'000'000;
constexpr int kFields = 2000;

// Filler that holds no 0x40, so fields come only from the planted headers
// (and the few ids whose header bytes hold 0x40 themselves add one more).
std::vector<std::uint8_t> ImageWithFields()
{
    std::vector<std::uint8_t> bytes(kImageSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251 == 0x40 ? 0x41 : (i * 7 + 3) % 251);
    const std::size_t spacing = kImageSize / (kFields + 1);
    for (int n = 0; n < kFields; ++n) {
        const auto id = static_cast<std::uint16_t>(n * 7 + 1);
        const std::size_t at = spacing * static_cast<std::size_t>(n + 1);
        const auto word = static_cast<std::uint16_t>(id * 4);
        bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
        bytes[at + 2] = 0x40;
        bytes[at + 3] = static_cast<std::uint8_t>(n % 16);
    }
    return bytes;
}

std::string InfosText()
{
    std::string text = "[Field Infos]\n";
    for (int n = 0; n < kFields; ++n)
        text += std::to_string(n * 7 + 1) + "=Setting number " + std::to_string(n) + " of the phone's profile\n";
    return text;
}

void WriteBytes(const QString &path, const char *data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
        qFatal("cannot write %s", qPrintable(path));
}

// One window per process, destroyed before the application object so that
// its editor removes its temporary document.
testing::ScriptedDialogs g_dialogs;
std::unique_ptr<TForm1> g_form;

TForm1 &Window()
{
    if (g_form)
        return *g_form;
    // TMPDIR is the program's private folder.
    const QString folder = QDir::tempPath();
    const std::vector<std::uint8_t> image = ImageWithFields();
    WriteBytes(folder + QStringLiteral("/fields.bin"), reinterpret_cast<const char *>(image.data()), image.size());
    const std::string infos = InfosText();
    WriteBytes(folder + QStringLiteral("/infos.ini"), infos.data(), infos.size());
    g_form = std::make_unique<TForm1>(&g_dialogs);
    g_form->SetInfosFileName(folder + QStringLiteral("/infos.ini"));
    g_form->show();
    if (!g_form->OpenFile(folder + QStringLiteral("/fields.bin")) || g_form->Fields().size() < kFields)
        qFatal("the benchmark image opened with %d fields, not %d", static_cast<int>(g_form->Fields().size()),
               kFields);
    QCoreApplication::processEvents();
    return *g_form;
}

void BM_OpenFieldList(benchmark::State &state)
{
    TForm1 &form = Window();
    QImage frame;
    for (auto _ : state) {
        form.FieldsCommand();
        FieldsDialog &dialog = *form.FieldsBox();
        // Ready means drawn: the layout settled and the first screen of rows painted.
        if (frame.size() != dialog.size())
            frame = QImage(dialog.size(), QImage::Format_ARGB32_Premultiplied);
        dialog.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        dialog.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = form.FieldsBox()->VisibleRows();
}
BENCHMARK(BM_OpenFieldList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListFieldsAtOpen(benchmark::State &state)
{
    const std::vector<std::uint8_t> image = ImageWithFields();
    for (auto _ : state)
        benchmark::DoNotOptimize(ListFields(image));
}
BENCHMARK(BM_ListFieldsAtOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return quorvane::bench::RunGuiBenchmarks(argc, argv, [] { g_form.reset(); });
}
