// Repainting the cylinder progress bar: the core renderer and the widget's whole paint for the
// main window's 175 x 14 bar and the description window's 20 x 30 bar, each set against a
// plain QPainter fill of the same size measured in the same run.
#include "controls/progress_cyl.h"
#include "controls/progress_cyl_core.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using quillfox::ProgressCylCore;
using quillfox::TProgressCyl;

// Benchmark arguments are width, then height, so 175 x 14 is horizontal and 20 x 30 vertical;
// equal sides count as horizontal.
bool Vertical(const benchmark::State& state) { return state.range(1) > state.range(0); }

void BM_PainterFill(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    QImage target(w, h, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        QPainter painter(&target);
        // The blue value alternates between 204 and 205, so each fill changes the pixels left by
        // the one before.
        painter.fillRect(0, 0, w, h, QColor(97, 167, (i++ & 1) ? 205 : 204));
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_CoreRender(benchmark::State& state) {
    ProgressCylCore bar;
    if (Vertical(state))
        bar.SetOrientation(quillfox::pbVertical);
    bar.Resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bar.SetBorderWidth(0);
    bar.SetForeColor({97, 167, 205});
    // Declared outside the timed loop, so every frame is rendered into the same buffer object.
    quillfox::PixelBuffer24 buffer;
    int position = 0;
    for (auto _ : state) {
        bar.SetPosition(position);
        // 7 and 101 share no factor, so the position takes every value from 0 to 100 before
        // repeating: 0, 7, ... 98, then 105 % 101 = 4.
        position = (position + 7) % 101;
        bar.Render(buffer);
        benchmark::DoNotOptimize(buffer.bytes.data());
    }
}

void BM_WidgetPaint(benchmark::State& state) {
    TProgressCyl bar;
    bar.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (Vertical(state))
        bar.SetOrientation(quillfox::pbVertical);
    bar.SetBorderWidth(0);
    // The third argument switches the text on or off, so every registration of this benchmark
    // needs three values.
    bar.SetShowText(state.range(2) != 0);
    bar.SetForeColor(QColor(97, 167, 205));
    QImage target(bar.size(), QImage::Format_RGB32);
    int position = 0;
    for (auto _ : state) {
        bar.SetPosition(position);
        position = (position + 7) % 101;
        bar.render(&target); // the whole paint event: render, text, one copy
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The arguments become part of the run's name, as in BM_PainterFill/175/14. The lookups in main
// spell these names out, so a size changed here must change there too.
BENCHMARK(BM_PainterFill)->Args({175, 14})->Args({20, 30});
BENCHMARK(BM_CoreRender)->Args({175, 14})->Args({20, 30});
BENCHMARK(BM_WidgetPaint)->Args({175, 14, 0})->Args({20, 30, 0})->Args({175, 14, 1});

// Keeps every run's processor time per iteration (steadier than wall time on a shared machine)
// so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    // Aggregate rows such as mean and median are skipped. Repetitions sharing a name overwrite
    // each other, so the last one is kept. The base call still prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    // Must run before QApplication is constructed, which is when Qt picks its platform plugin. A
    // value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The extra suffix goes only into the measured name: BM_WidgetPaint/175/14/1 is divided by
    // BM_PainterFill/175/14. If either run is absent, for example filtered out on the command
    // line, no line is printed.
    const auto ratio = [&](const std::string& name, const std::string& size, const std::string& extra) {
        const auto it = reporter.times.find(name + "/" + size + extra);
        const auto base = reporter.times.find("BM_PainterFill/" + size);
        if (it == reporter.times.end() || base == reporter.times.end() || base->second <= 0)
            return;
        std::printf("%-26s %9.1f ns CPU per frame = %6.2f x the QPainter fill of %s\n", it->first.c_str(),
                    it->second, it->second / base->second, size.c_str());
    };
    std::printf("\nRatios to a plain QPainter fill of the same size, same run:\n");
    ratio("BM_CoreRender", "175/14", "");
    ratio("BM_CoreRender", "20/30", "");
    ratio("BM_WidgetPaint", "175/14", "/0");
    ratio("BM_WidgetPaint", "20/30", "/0");
    // Same bar with its text drawn; compared with the /0 line, it shows what the text costs.
    ratio("BM_WidgetPaint", "175/14", "/1");
    return 0;
}
