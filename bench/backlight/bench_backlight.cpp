// One Option4_Click with a 624 × 341 user panel (24-bit BMP, the chooser's
// first format) on ON1: the existence test, the file read and decoded anew,
// the main window's picture replaced and the 40 labels recoloured, then the
// window repainted. Offscreen platform, the file in the page cache.
#include "backlight/Backlight.h"
#include "display/DisplayOptionTargets.h"
#include "display/Form1.h"
#include "support/RecordingPrompter.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_Option4ClickUserPanel(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.bmp"));
    QImage panel(624, 341, QImage::Format_RGB888);
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x)
            panel.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    if (!panel.save(path, "BMP")) {
        state.SkipWithError("cannot write the panel");
        return;
    }
    Form1 form;
    form.show();
    DisplayPanelView view(form.display());
    OptionValues options;
    options.select(OptId::Option3_1);
    options.select(OptId::Option3_2);
    options.setText(OptId::txtSelectPanel_1, path);
    RecordingPrompter prompter;
    Backlight backlight(options, view, prompter);
    for (auto _ : state) {
        backlight.Option4_Click(1);
        form.repaint();
    }
    if (!prompter.shown.empty())
        state.SkipWithError("the panel did not load");
}
BENCHMARK(BM_Option4ClickUserPanel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Option4_Click with a 624 x 341 user panel from disk: goal median at most 10 ms\n");
    return 0;
}
