// One pass of the TCP connections page with 20,000 loopback sockets open:
// read, rows, merge and list update into a window-less list, side by side
// with `ss -tan` in the same run. Argument: the "MaxItems" limit (the
// default 5000 keeps the newest rows only; 200000 lists them all).
// With --dual-stack the sockets are half IPv4, half IPv6 (::1);
// --sockets N opens N instead of 20,000. BM_SnapshotProcess runs the
// window-less program on the TCP page, every row, as a whole process.
// BM_KeptRunningCpu is what the pages that keep running cost while another
// page is shown (run it with --sockets 1001, as bench_cpu holds).
#include "CountedTcpPage.h"
#include "LoopbackConnections.h"
#include "SsBaseline.h"

#include "core/GeneralSettings.h"
#include "netstack/ConnectionSettings.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "netstack/TcpConnectionsPage.h"
#include "core/AppMessages.h"
#include "pages/OnePass.h"
#include "pages/PageSet.h"
#include "pages/OutputList.h"
#include "pages/PageCatalogue.h"
#include "platform/PlatformModules.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int kDefaultSockets = 20000;
constexpr int kEveryRow = 200000;

// The page's columns, from its catalogue line.
QList<int> TcpColumns()
{
    PageCatalogue catalogue;
    AddNetstackPages(catalogue, IpHelper::Instance(), PlatformModules::System());
    return catalogue.Find(kPageTcpConnections)->columns;
}

// This process's largest resident size so far: run one case at a time
// (--benchmark_filter) to read it as that case's.
double PeakMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// This process's CPU time, every thread: the pass runs on the page's worker
// and the UI thread.
double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Per pass, in milliseconds: steadier than wall time on a loaded machine.
void SetCpuCounter(benchmark::State& state, double cpuSeconds)
{
    state.counters["cpuMs"] = 1e3 * cpuSeconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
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
    double cpu = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        auto page = MakeTcpPage(int(state.range(0)));
        OutputList list;
        if (!OnePass::Run(*page, list)) {
            state.SkipWithError("no pass");
            break;
        }
        rows = size_t(list.GetItemCount());
        cpu += ProcessCpuSeconds() - before;
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    SetCpuCounter(state, cpu);
    state.counters["peakMB"] = PeakMb();
}
BENCHMARK(BM_TcpPassFirst)->Arg(GeneralSettings::kDefaultMaxItems)->Arg(kEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page shown again: a new worker starts over a fresh worker tree, the
// list already shows every row and nothing changed.
void BM_TcpPassSteady(benchmark::State& state)
{
    auto page = MakeTcpPage(int(state.range(0)));
    OutputList list;
    OnePass::Run(*page, list);
    const double before = ProcessCpuSeconds();
    for (auto _ : state) {
        if (!OnePass::Run(*page, list)) {
            state.SkipWithError("no pass");
            break;
        }
    }
    SetCpuCounter(state, ProcessCpuSeconds() - before);
    state.counters["rows"] = double(list.GetItemCount());
    state.counters["peakMB"] = PeakMb();
    page->Detach();
}
BENCHMARK(BM_TcpPassSteady)->Arg(GeneralSettings::kDefaultMaxItems)->Arg(kEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    const double before = ProcessCpuSeconds();
    for (auto _ : state)
        waitForPass();
    SetCpuCounter(state, ProcessCpuSeconds() - before);
    state.counters["rows"] = double(list.GetItemCount());
    state.counters["peakMB"] = PeakMb();
    page->Detach();
}
BENCHMARK(BM_TcpPassRunning)->Arg(GeneralSettings::kDefaultMaxItems)->Arg(kEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main window's part: takes the status texts and traffic reports.
class StatusSink : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != WM_SET_STATUS_TEXT && event->type() != WM_TRAFFIC)
            return QObject::event(event);
        ++messages;
        return true;
    }
    int messages = 0;
};

// The pages that keep running (interface statistics, TCP connections, UDP
// listeners), started hidden as the window starts them, at the default
// refresh period with a receiver for their status texts: this process's CPU
// time over 10 s of each iteration, in per cent of one core.
void BM_KeptRunningCpu(benchmark::State& state)
{
    StatusSink sink;
    SetAppMessageReceiver(&sink);
    PageCatalogue catalogue;
    AddNetstackPages(catalogue, IpHelper::Instance(), PlatformModules::System());
    PageSet pages(catalogue, {GeneralSettings::kDefaultMaxItems, GeneralSettings::kDefaultRefreshPeriod});
    pages.StartKeptRunning();
    const auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    runFor(1000); // past the first passes
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        runFor(10000);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ProcessCpuSeconds() - before;
    }
    state.counters["cpuPercent"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["statusMessages"] = sink.messages;
    pages.StopAllAndWait();
    SetAppMessageReceiver(nullptr);
}
BENCHMARK(BM_KeptRunningCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

std::string SnapshotProgram()
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path(self, length > 0 ? size_t(length) : 0);
    return path.substr(0, path.rfind('/')) + "/../app/snapshot/quillon-snapshot";
}

// `quillon-snapshot -n Connections/TCP` with "MaxItems" raised so that every
// row is written, from start to exit, beside `ss -tan` as a process.
void BM_SnapshotProcess(benchmark::State& state)
{
    QTemporaryDir home;
    {
        QSettings settings(home.filePath(QStringLiteral("Orvane/Quillon.conf")), QSettings::NativeFormat);
        settings.setValue(QStringLiteral("Settings/Normal/MaxItems"), kEveryRow);
    }
    MeasureProcess(state, {SnapshotProgram(), "-n", "Connections/TCP"},
                   {"XDG_CONFIG_HOME=" + home.path().toStdString()});
}
BENCHMARK(BM_SnapshotProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SsTan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!LoopbackConnections::EnterOwnNamespace())
        std::fprintf(stderr, "not root: measuring in the machine's namespace\n");
    bool dualStack = false;
    int sockets = kDefaultSockets;
    // Our own options first; the rest are the benchmark library's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dual-stack") == 0)
            dualStack = true;
        else if (std::strcmp(argv[i], "--sockets") == 0 && i + 1 < argc)
            sockets = std::atoi(argv[++i]);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    const int pairs = sockets / 2;
    LoopbackConnections::Holders holders = LoopbackConnections::Hold(dualStack ? pairs / 2 : pairs);
    if (dualStack) {
        const LoopbackConnections::Holders v6 = LoopbackConnections::Hold(pairs / 2, AF_INET6);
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
