// The Process column's cost. The running TCP page's pass with the column on
// and off, with ~20,000 loopback sockets held by one process while 2,000
// other processes run, side by side with `ss -tanp` in the same run; and the
// CPU the page uses at the default refresh period, column on and off.
#include "CountedTcpPage.h"
#include "LoopbackConnections.h"
#include "SsBaseline.h"

#include "core/GeneralSettings.h"
#include "netstack/ConnectionSettings.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "netstack/TcpConnectionsPage.h"
#include "pages/OutputList.h"
#include "pages/PageCatalogue.h"
#include "platform/PlatformModules.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kIdleProcesses = 2000;
// One process may hold 20,000 descriptors here: a listener and its pairs.
constexpr int kPairs = 9990;

PagePtrOf<CountedTcpPage> MakeTcpPage(bool process, int refreshPeriodMs)
{
    PageCatalogue catalogue;
    AddNetstackPages(catalogue, IpHelper::Instance(), PlatformModules::System());
    auto settings = std::make_shared<ConnectionSettings>();
    settings->SetShowProcess(process);
    auto page = MakePage<CountedTcpPage>(IpHelper::Instance(), settings);
    page->SetColumns(catalogue.Find(kPageTcpConnections)->columns);
    page->SetLimits({30000, refreshPeriodMs});
    return page;
}

void WaitForPass(const CountedTcpPage& page)
{
    const int target = page.Applied() + 1;
    while (page.Applied() < target)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Passes back to back (period 0): one iteration is one pass.
void BM_TcpPassRunning(benchmark::State& state)
{
    auto page = MakeTcpPage(state.range(0) != 0, 0);
    OutputList list;
    page->Attach(&list);
    WaitForPass(*page); // the first pass lists every row and walks every process
    for (auto _ : state)
        WaitForPass(*page);
    state.counters["rows"] = double(list.GetItemCount());
    page->Detach();
}
BENCHMARK(BM_TcpPassRunning)
    ->ArgName("process")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime() // the page's worker and the list's thread both
    ->UseRealTime();

// ss -p walks the descriptors of every process on every call.
void BM_SsTanp(benchmark::State& state)
{
    MeasureProcess(state, {"ss", "-tanp"});
}
BENCHMARK(BM_SsTanp)->Unit(benchmark::kMillisecond)->UseRealTime();

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The page running at the default refresh period for 10 s: the share of
// one core it uses ("core%"). Iteration time is the 10 s.
void BM_IdleCpu(benchmark::State& state)
{
    auto page = MakeTcpPage(state.range(0) != 0, GeneralSettings::kDefaultRefreshPeriod);
    OutputList list;
    page->Attach(&list);
    WaitForPass(*page);
    double share = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        share = (CpuSeconds() - start) / (double(timer.elapsed()) / 1000.0) * 100.0;
    }
    state.counters["core%"] = share;
    page->Detach();
}
BENCHMARK(BM_IdleCpu)->ArgName("process")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Sleeping processes that hold nothing, as a desktop's other processes.
std::vector<pid_t> StartIdleProcesses(int count)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (;;)
                ::pause();
        }
        if (pid > 0)
            pids.push_back(pid);
    }
    return pids;
}

} // namespace

int main(int argc, char** argv)
{
    if (!LoopbackConnections::EnterOwnNamespace())
        std::fprintf(stderr, "not root: measuring in the machine's namespace\n");
    // One holder: Hold puts at most kPairsPerHolder pairs in each.
    LoopbackConnections::Holders holders;
    {
        int ready[2];
        if (::pipe(ready) == 0) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ready[0]);
                LoopbackConnections::Detail::RaiseFileLimit();
                const int opened = LoopbackConnections::Detail::Open(kPairs, AF_INET);
                (void)!::write(ready[1], &opened, sizeof opened);
                for (;;)
                    ::pause();
            }
            ::close(ready[1]);
            int opened = 0;
            if (pid > 0 && ::read(ready[0], &opened, sizeof opened) == sizeof opened)
                holders = {{pid}, opened};
            ::close(ready[0]);
        }
    }
    const std::vector<pid_t> idle = StartIdleProcesses(kIdleProcesses);
    std::fprintf(stderr, "%d loopback sockets in one process, %zu idle processes\n", holders.sockets, idle.size());

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LoopbackConnections::Release(holders);
    LoopbackConnections::Release({idle, 0});
    return 0;
}
