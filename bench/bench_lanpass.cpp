// One pass of each page of the local SMB server (shares, sessions, open
// files) with 50 shares, 20 client sessions and 200 open files on a
// private server, side by side with one run of the server's status tool.
// The counter "statusRuns" is the status tool's runs per pass. Root only:
// the server runs in this process's own namespaces.
#include "SambaLab.h"

#include "lan/OpenFilesPage.h"
#include "lan/SessionsPage.h"
#include "lan/SharedResourcePages.h"
#include "lan/SharesPage.h"
#include "pages/PageCatalogue.h"
#include "platform/PlatformModules.h"
#include "platform/SambaConfigurationStamp.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kShares = 50; // three from the lab, the rest in its registry
constexpr int kSessions = 20;
constexpr int kFilesPerSession = 10;

QString g_statusCount;

template <class Page>
void BM_Pass(benchmark::State& state)
{
    auto page = MakePage<Page>(PlatformModules::System());
    PageCatalogue catalogue;
    AddSharedResourcePages(catalogue, PlatformModules::System());
    page->SetColumns(catalogue.Find(page->PageId())->columns);
    const int runsBefore = SambaLab::StatusRuns(g_statusCount);
    int rows = 0;
    for (auto _ : state) {
        RowTree tree;
        page->PrepareTree(tree);
        if (!page->BuildPass(tree)) {
            state.SkipWithError("the pass failed");
            break;
        }
        rows = tree.GetCount();
        tree.DiscardChanges();
    }
    state.counters["rows"] = rows;
    state.counters["statusRuns"] =
        double(SambaLab::StatusRuns(g_statusCount) - runsBefore) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_Pass<SharesPage>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pass<SessionsPage>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pass<OpenFilesPage>)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a pass cannot go below: the status tool alone.
void BM_StatusToolAlone(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SambaLab::Run(QStringLiteral("/usr/bin/smbstatus --json >/dev/null")));
}
BENCHMARK(BM_StatusToolAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

bool Populate(SambaLab& lab, std::vector<std::unique_ptr<SmbClient>>& clients)
{
    QString script = QStringLiteral("set -e; for i in $(seq 4 %1); do mkdir -p %2/b$i;"
                                    " net conf addshare bshare$i %2/b$i writeable=y guest_ok=y \"Bench share $i\"; done;"
                                    " for i in $(seq 1 %3); do : > %4/f$i; chmod 666 %4/f$i; done")
                         .arg(kShares)
                         .arg(lab.SharePath(QStringLiteral("bench")))
                         .arg(kSessions * kFilesPerSession)
                         .arg(lab.SharePath(QStringLiteral("share1")));
    if (!SambaLab::Run(script))
        return false;
    int file = 0;
    for (int session = 0; session < kSessions; ++session) {
        clients.push_back(std::make_unique<SmbClient>(lab, QStringLiteral("confshare")));
        // One command at a time: the client stalls when fed many at once.
        for (int i = 1; i <= kFilesPerSession; ++i) {
            if (!clients.back()->Send(QStringLiteral("open f%1").arg(++file))
                || !clients.back()->WaitFor(QStringLiteral("fnum %1").arg(i)))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString error;
    if (!SambaLab::EnterNamespaces(error)) {
        std::fprintf(stderr, "bench_lanpass: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir shim;
    g_statusCount = shim.filePath(QStringLiteral("status-runs"));
    SambaLab::CountStatusRuns(shim.path(), g_statusCount);

    QCoreApplication app(argc, argv);
    SambaLab lab;
    std::vector<std::unique_ptr<SmbClient>> clients;
    if (!lab.IsUp() || !Populate(lab, clients)) {
        std::fprintf(stderr, "bench_lanpass: the server did not come up: %s\n", qPrintable(lab.Error()));
        return 1;
    }
    // The configuration is read again only after it changed, and a change
    // just made is not trusted until it has settled: measure the passes of
    // a server whose configuration stays as it is.
    QThread::msleep(std::chrono::milliseconds(SambaConfigurationStamp::kSettle).count());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
