// One pass of the TCP connections page with 20,000 loopback sockets open:
// read, rows, merge and list update into a window-less list, side by side
// with `ss -tan` in the same run. Argument: the "MaxItems" limit (the
// default 5000 keeps the newest rows only; 30000 lists them all).
#include "LoopbackConnections.h"
#include "SsBaseline.h"

#include "netstack/ConnectionSettings.h"
#include "netstack/IpHelper.h"
#include "netstack/TcpConnectionsPage.h"
#include "pages/OnePass.h"
#include "pages/PlainOutputList.h"
#include "core/GeneralSettings.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kPairs = 10000;

std::unique_ptr<TcpConnectionsPage> MakePage()
{
    // Numbers only: no name is looked up.
    return std::make_unique<TcpConnectionsPage>(IpHelper::Instance(), std::make_shared<ConnectionSettings>());
}

// A page shown for the first time: every row is new.
void BM_TcpPassFirst(benchmark::State& state)
{
    GeneralSettings::Set(int(state.range(0)), GeneralSettings::kDefaultRefreshPeriod);
    size_t rows = 0;
    for (auto _ : state) {
        auto page = MakePage();
        PlainOutputList list;
        if (!OnePass::Run(*page, list)) {
            state.SkipWithError("no pass");
            break;
        }
        rows = list.Items().size();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TcpPassFirst)->Arg(GeneralSettings::kDefaultMaxItems)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pass the running program repeats every period: nothing changed.
void BM_TcpPassSteady(benchmark::State& state)
{
    GeneralSettings::Set(int(state.range(0)), GeneralSettings::kDefaultRefreshPeriod);
    auto page = MakePage();
    PlainOutputList list;
    OnePass::Run(*page, list);
    for (auto _ : state) {
        if (!OnePass::Run(*page, list)) {
            state.SkipWithError("no pass");
            break;
        }
    }
    state.counters["rows"] = double(list.Items().size());
    page->Detach();
}
BENCHMARK(BM_TcpPassSteady)->Arg(GeneralSettings::kDefaultMaxItems)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SsTan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!LoopbackConnections::EnterOwnNamespace())
        std::fprintf(stderr, "not root: measuring in the machine's namespace\n");
    const LoopbackConnections::Holders holders = LoopbackConnections::Hold(kPairs);
    std::fprintf(stderr, "%d loopback sockets open\n", holders.sockets);

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LoopbackConnections::Release(holders);
    return 0;
}
