// One pass of the TCP connections page with 20,000 loopback sockets open:
// read, rows, merge and list update into a window-less list, side by side
// with `ss -tan` in the same run. Argument: the "MaxItems" limit (the
// default 5000 keeps the newest rows only; 30000 lists them all).
// With --dual-stack the 20,000 sockets are half IPv4, half IPv6 (::1).
#include "CountedTcpPage.h"
#include "LoopbackConnections.h"
#include "SsBaseline.h"

#include "core/GeneralSettings.h"
#include "netstack/ConnectionSettings.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "netstack/TcpConnectionsPage.h"
#include "pages/OnePass.h"
#include "pages/OutputList.h"
#include "pages/PageCatalogue.h"
#include "platform/PlatformModules.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kPairs = 10000;

// The page's columns, from its catalogue line.
QList<int> TcpColumns()
{
    PageCatalogue catalogue;
    AddNetstackPages(catalogue, IpHelper::Instance(), PlatformModules::System());
    return catalogue.Find(kPageTcpConnections)->columns;
}

PagePtrOf<CountedTcpPage> MakeTcpPage(int maxItems, int refreshPeriodMs = GeneralSettings::kDefaultRefreshPeriod)
{
    static const QList<int> columns = TcpColumns();
    // Numbers only: no name is looked up, and no process column (ss -tan has none).
    auto settings = std::make_shared<ConnectionSettings>();
    settings->SetShowProcess(false);
    auto page = MakePage<CountedTcpPage>(IpHelper::Instance(), settings);
    page->SetColumns(columns);
    page->SetLimits({maxItems, refreshPeriodMs});
    return page;
}

// A page shown for the first time: every row is new.
void BM_TcpPassFirst(benchmark::State& state)
{
    size_t rows = 0;
    for (auto _ : state) {
        auto page = MakeTcpPage(int(state.range(0)));
        OutputList list;
        if (!OnePass::Run(*page, list)) {
            state.SkipWithError("no pass");
            break;
        }
        rows = size_t(list.GetItemCount());
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TcpPassFirst)->Arg(GeneralSettings::kDefaultMaxItems)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page shown again: a new worker starts over a fresh worker tree, the
// list already shows every row and nothing changed.
void BM_TcpPassSteady(benchmark::State& state)
{
    auto page = MakeTcpPage(int(state.range(0)));
    OutputList list;
    OnePass::Run(*page, list);
    for (auto _ : state) {
        if (!OnePass::Run(*page, list)) {
            state.SkipWithError("no pass");
            break;
        }
    }
    state.counters["rows"] = double(list.GetItemCount());
    page->Detach();
}
BENCHMARK(BM_TcpPassSteady)->Arg(GeneralSettings::kDefaultMaxItems)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pass the running program repeats every period while the page is
// shown, nothing changed: the worker keeps its tree from pass to pass. The
// period is 0, so the passes follow each other and one iteration is one pass.
void BM_TcpPassRunning(benchmark::State& state)
{
    auto page = MakeTcpPage(int(state.range(0)), 0);
    OutputList list;
    page->Attach(&list);
    const auto waitForPass = [&page] {
        const int target = page->Applied() + 1;
        while (page->Applied() < target)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    waitForPass(); // the first pass lists every row
    for (auto _ : state)
        waitForPass();
    state.counters["rows"] = double(list.GetItemCount());
    page->Detach();
}
BENCHMARK(BM_TcpPassRunning)->Arg(GeneralSettings::kDefaultMaxItems)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SsTan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!LoopbackConnections::EnterOwnNamespace())
        std::fprintf(stderr, "not root: measuring in the machine's namespace\n");
    bool dualStack = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dual-stack") == 0) {
            dualStack = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    LoopbackConnections::Holders holders = LoopbackConnections::Hold(dualStack ? kPairs / 2 : kPairs);
    if (dualStack) {
        const LoopbackConnections::Holders v6 = LoopbackConnections::Hold(kPairs / 2, AF_INET6);
        holders.pids.insert(holders.pids.end(), v6.pids.begin(), v6.pids.end());
        holders.sockets += v6.sockets;
    }
    std::fprintf(stderr, "%d loopback sockets open%s\n", holders.sockets, dualStack ? " (half of them IPv6)" : "");

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LoopbackConnections::Release(holders);
    return 0;
}
