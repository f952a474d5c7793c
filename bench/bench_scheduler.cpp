// What a running scheduler costs while it waits: three enabled schedules
// on the system clock, the process's CPU time over a few seconds of wall
// time, as a share of one core. Goal: under 0.1 %. No window is registered,
// so a schedule that comes due starts nothing but still moves on.
// Settings go to a private folder, never the user's.
#include "pages/PageIds.h"
#include "tools/SchedulePage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

constexpr std::chrono::seconds kMeasured{5};

double ProcessCpuSeconds()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

// state.range(0): the repeat interval in seconds of all three schedules.
void BM_SchedulerIdle(benchmark::State& state)
{
    for (auto _ : state) {
        const PagePtrOf<SchedulePage> scheduler = MakePage<SchedulePage>();
        const QDateTime now = scheduler->Clock().Now();
        for (int tool : ScheduleTools::kIds) {
            ToolSchedule schedule;
            schedule.enabled = true;
            schedule.repeat = true;
            schedule.interval = int(state.range(0));
            schedule.intervalUnit = ToolSchedule::kSeconds;
            schedule.startTime = schedule.stopTime = schedule.nextTime = now.addSecs(state.range(0));
            scheduler->SetSchedule(tool, schedule);
        }
        scheduler->Start();
        const double before = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasured);
        const double cpu = ProcessCpuSeconds() - before;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["core_percent"] = 100.0 * cpu / wall;
        scheduler->RequestStop();
        scheduler->WaitUntilIdle();
    }
}
BENCHMARK(BM_SchedulerIdle)->ArgName("interval_s")->Arg(86400)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
