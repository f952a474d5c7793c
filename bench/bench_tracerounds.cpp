// The repeating trace across the namespace lab at its pace of one round a
// second, as the window runs it (rows handed to a list on this thread), for
// 60 s, with the default 4 requests per hop and with mtr's 1: the process's
// CPU time against the wall time, beside `mtr` doing the same (`mtr -r -n
// -c 60 -i 1`, its CPU time as a child's). Goal: at most 1 % of one core.
// Root only: it builds the lab of scripts/lab.sh and runs in its client
// namespace.
#include "../tests/tools/support/ToolColumns.h"
#include "netstack/IpHelper.h"
#include "pages/OutputList.h"
#include "tools/TracePage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

const std::string kLabScript =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "scripts" / "lab.sh").string();
const std::string kLab = "qrounds" + std::to_string(::getpid());
const char kTarget[] = "198.18.2.10";
constexpr int kSeconds = 60;

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

double Seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

double ProcessCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double ChildrenCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

void Report(benchmark::State& state, double cpu, double wall, double rounds)
{
    state.counters["cpu_%_of_core"] = 100.0 * cpu / wall;
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["rounds"] = rounds;
}

// `requests` per hop and round: the default 4, or mtr's 1.
void BM_TraceRounds(benchmark::State& state, int requests)
{
    TracePage page(IpHelper::Instance());
    UseCatalogueColumns(page);
    page.Settings().SetRepeatUntilStopped(true);
    page.Settings().SetEchoRequestsNumber(requests);
    OutputList list;
    page.Attach(&list);
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (page.Start(QString::fromLatin1(kTarget)) != PageWorker::kStarted) {
            state.SkipWithError("the trace did not start");
            break;
        }
        // The worker hands each update to this thread: serve them.
        QEventLoop loop;
        QTimer::singleShot(std::chrono::seconds(kSeconds), &loop, &QEventLoop::quit);
        loop.exec();
        page.RequestStop();
        page.WaitUntilIdle();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        Report(state, ProcessCpuSeconds() - cpuBefore, wall.count(), page.LastRunRounds());
        if (!page.LastRunReached())
            state.SkipWithError("the trace did not reach the target");
        page.ClearRows();
    }
    page.Detach();
}
BENCHMARK_CAPTURE(BM_TraceRounds, four_per_hop, 4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_TraceRounds, one_per_hop, 1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_MtrRounds(benchmark::State& state)
{
    const std::string command =
        "mtr -r -n -c " + std::to_string(kSeconds) + " -i 1 " + kTarget + " >/dev/null 2>&1";
    for (auto _ : state) {
        const double cpuBefore = ChildrenCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!Shell(command)) {
            state.SkipWithError("mtr did not run (package mtr-tiny)");
            break;
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        Report(state, ChildrenCpuSeconds() - cpuBefore, wall.count(), kSeconds);
    }
}
BENCHMARK(BM_MtrRounds)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (::geteuid() != 0 || !Shell("'" + kLabScript + "' up " + kLab)) {
        std::fprintf(stderr, "bench_tracerounds: needs root to build the lab (%s)\n", kLabScript.c_str());
        return 1;
    }
    // This thread, the page's worker and mtr all live in the lab's client.
    const int client = ::open(("/run/netns/" + kLab + "-c").c_str(), O_RDONLY | O_CLOEXEC);
    const bool joined = client >= 0 && ::setns(client, CLONE_NEWNET) == 0;
    if (client >= 0)
        ::close(client);
    if (joined) {
        // First contact waits for neighbour discovery along the path.
        Shell(std::string("ping -q -c 1 -W 1 ") + kTarget + " >/dev/null 2>&1");
        benchmark::RunSpecifiedBenchmarks();
    }
    Shell("'" + kLabScript + "' down " + kLab);
    benchmark::Shutdown();
    return joined ? 0 : 1;
}
