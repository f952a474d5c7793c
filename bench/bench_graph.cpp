// What a live graph costs. Repaint: 4 series at 10 samples a second, one
// repaint per sample tick for a simulated minute, drawn by our own painter
// and, where Qt Charts is built in, by a minimal chart of the same lines;
// CPU time per simulated minute over 60 s is the share of one core. The
// throttled case repaints as the window does, once per repaint interval.
// Memory: 4 series fed one sample a second for a simulated 24 h (the
// graph's clock is injected), repainted each simulated minute; the counter
// rss_growth_MB is the resident size gained. Goal: at most 25 MB.
// Usage: bench_graph (offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include "graph/GraphModel.h"
#include "graph/gui/TimeGraph.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#ifdef QUILLON_BENCH_CHARTS
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#endif

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>

namespace {

constexpr int kSeries = 4;
constexpr int kTicksPerSecond = 10;
constexpr int kSimulatedSeconds = 60;
constexpr qint64 kStart = 1'700'000'000'000;
const QSize kSize(800, 260);

double Sample(int series, int tick)
{
    return 20 + 10 * series + 5 * std::sin(tick / 7.0 + series);
}

// The process CPU time of one simulated minute as a share of one core.
double CorePercent(const benchmark::State& state, double cpuSeconds)
{
    return 100.0 * cpuSeconds / double(state.iterations()) / kSimulatedSeconds;
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// A graph of kSeries series whose clock is the last sample's time.
struct FedGraph
{
    FedGraph()
    {
        for (int s = 0; s < kSeries; ++s)
            ids.push_back(model.AddSeries(QStringLiteral("host %1").arg(s)));
        graph.resize(kSize);
        graph.SetModel(&model);
        graph.SetClock([this] { return now; });
    }

    // One sample of every series, `step` ms after the last; every 97th tick
    // a lost one when `gaps`.
    void Tick(qint64 step, int tick, bool gaps)
    {
        now += step;
        for (int s = 0; s < kSeries; ++s)
            model.Append(ids[std::size_t(s)], now,
                         gaps && tick % 97 == 0 ? std::nullopt : std::optional(Sample(s, tick)));
    }

    GraphModel model;
    std::vector<int> ids;
    qint64 now = kStart;
    TimeGraph graph;
};

// Argument 1: throttled, as the window does it: samples wait for the
// graph's repaint interval. Argument 0: a repaint per sample tick.
void BM_RepaintOwnPainter(benchmark::State& state)
{
    const bool throttled = state.range(0) != 0;
    QImage canvas(kSize, QImage::Format_ARGB32_Premultiplied);
    double cpu = 0;
    for (auto _ : state) {
        const std::clock_t started = std::clock();
        FedGraph fed;
        const qint64 interval = throttled ? fed.graph.RepaintInterval() : 0;
        qint64 painted = fed.now;
        for (int tick = 0; tick < kSimulatedSeconds * kTicksPerSecond; ++tick) {
            fed.Tick(1000 / kTicksPerSecond, tick, true);
            if (fed.now - painted >= interval) {
                fed.graph.render(&canvas);
                painted = fed.now;
            }
        }
        cpu += double(std::clock() - started) / CLOCKS_PER_SEC;
    }
    state.counters["core_percent"] = CorePercent(state, cpu);
}
BENCHMARK(BM_RepaintOwnPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

#ifdef QUILLON_BENCH_CHARTS
// The same lines in a chart: a time axis, a value axis that follows the
// data, the window sliding as samples come.
void BM_RepaintQtCharts(benchmark::State& state)
{
    QImage canvas(kSize, QImage::Format_ARGB32_Premultiplied);
    double cpu = 0;
    for (auto _ : state) {
        const std::clock_t started = std::clock();
        QChart* chart = new QChart;
        auto* time = new QDateTimeAxis;
        time->setFormat(QStringLiteral("HH:mm:ss"));
        auto* values = new QValueAxis;
        chart->addAxis(time, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        std::vector<QLineSeries*> lines;
        for (int s = 0; s < kSeries; ++s) {
            auto* line = new QLineSeries;
            line->setName(QStringLiteral("host %1").arg(s));
            // As thin as our own lines, for a fair race.
            QPen pen = line->pen();
            pen.setWidthF(1);
            line->setPen(pen);
            chart->addSeries(line);
            line->attachAxis(time);
            line->attachAxis(values);
            lines.push_back(line);
        }
        QChartView view(chart);
        view.setRenderHint(QPainter::Antialiasing);
        view.resize(kSize);
        qint64 now = kStart;
        double highest = 1;
        for (int tick = 0; tick < kSimulatedSeconds * kTicksPerSecond; ++tick) {
            now += 1000 / kTicksPerSecond;
            for (int s = 0; s < kSeries; ++s) {
                const double value = Sample(s, tick);
                highest = std::max(highest, value);
                lines[std::size_t(s)]->append(double(now), value);
            }
            time->setRange(QDateTime::fromMSecsSinceEpoch(now - 600'000), QDateTime::fromMSecsSinceEpoch(now));
            values->setRange(0, highest);
            view.QWidget::render(&canvas); // the widget, as the screen gets it
        }
        cpu += double(std::clock() - started) / CLOCKS_PER_SEC;
    }
    state.counters["core_percent"] = CorePercent(state, cpu);
}
BENCHMARK(BM_RepaintQtCharts)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
#endif

void BM_Memory24Hours(benchmark::State& state)
{
    QImage canvas(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const long before = ResidentBytes();
        FedGraph fed;
        for (int second = 0; second < 24 * 3600; ++second) {
            fed.Tick(1000, second, false);
            if (second % 60 == 0)
                fed.graph.render(&canvas);
        }
        fed.graph.render(&canvas);
        state.counters["rss_growth_MB"] = double(ResidentBytes() - before) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_Memory24Hours)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
