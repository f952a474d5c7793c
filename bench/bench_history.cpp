// The run history's costs: storing a /24 scan with a list of 1,000 ports,
// the file after a day of such runs every 5 minutes, comparing two of them,
// and JSON beside text for a 50,000-row TCP table.
#include "history/DataTable.h"
#include "history/RunDiff.h"
#include "history/RunStore.h"
#include "pages/PageIds.h"
#include "pages/TableText.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPorts = 1000;
constexpr int kHosts = 254;
constexpr int kRunsPerDay = 288;

// The settings of a scanner with 1,000 ports in its list, and a /24 where
// every host answers with 20 of them open; `variant` moves a few.
RunRecord ScanRun(const QDateTime& started, int variant)
{
    RunRecord run;
    run.tool = kPageScan;
    run.target = QStringLiteral("10.9.8.1 - 10.9.8.254");
    run.origin = RunOrigin::Schedule;
    QJsonArray ports;
    for (int port = 1; port <= kPorts; ++port)
        ports.append(QJsonObject{{QStringLiteral("port"), port}, {QStringLiteral("protocol"), QStringLiteral("tcp")},
                                 {QStringLiteral("description"), QStringLiteral("service-%1").arg(port)},
                                 {QStringLiteral("scan"), true}});
    run.settings = {{QStringLiteral("TimeOut"), 500}, {QStringLiteral("ScanPorts"), 1}, {QStringLiteral("Ports"), ports}};
    run.started = started;
    run.ended = started.addSecs(40);
    run.columns = {QStringLiteral("IP Address"), QStringLiteral("Host Name"), QStringLiteral("Ports Status")};
    for (int host = 1; host <= kHosts; ++host) {
        QStringList open;
        for (int i = 0; i < 20; ++i)
            open << QStringLiteral("service-%1").arg((host * 37 + i * 50 + (host % 10 == 0 ? variant : 0)) % kPorts + 1);
        run.rows.append({0, 0, {QStringLiteral("10.9.8.%1").arg(host), QStringLiteral("host-%1.lan").arg(host),
                                open.join(u',')}});
    }
    return run;
}

void StoreScan(benchmark::State& state)
{
    QTemporaryDir dir;
    RunStore store(dir.filePath(QStringLiteral("history.sqlite")));
    store.Open();
    QDateTime when = QDateTime::currentDateTime();
    RunRecord run = ScanRun(when, 0);
    for (auto _ : state) {
        run.started = when = when.addSecs(300);
        if (store.Store(run, 1000, 90) != RunStore::Result::Stored)
            state.SkipWithError("not stored");
    }
}
BENCHMARK(StoreScan)->Unit(benchmark::kMillisecond);

// A day at 5-minute intervals on a clock that runs as the runs say.
void DayOfRuns(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        QDateTime now = QDateTime::currentDateTime();
        {
            RunStore store(path, [&now] { return now; });
            store.Open();
            for (int i = 0; i < kRunsPerDay; ++i) {
                now = now.addSecs(300);
                RunRecord run = ScanRun(now, i);
                store.Store(run, 1000, 90);
            }
        }
        qint64 bytes = 0;
        for (const char* suffix : {"", "-wal", "-shm"})
            bytes += QFileInfo(path + QLatin1String(suffix)).size();
        state.counters["MB"] = double(bytes) / (1024 * 1024);
    }
}
BENCHMARK(DayOfRuns)->Unit(benchmark::kSecond)->Iterations(1);

// Both runs read back from the file, then compared.
void DiffTwoRuns(benchmark::State& state)
{
    QTemporaryDir dir;
    RunStore store(dir.filePath(QStringLiteral("history.sqlite")));
    store.Open();
    RunRecord before = ScanRun(QDateTime::currentDateTime(), 0);
    RunRecord after = ScanRun(before.started.addSecs(300), 7);
    store.Store(before, 1000, 90);
    store.Store(after, 1000, 90);
    qsizetype changes = 0;
    for (auto _ : state) {
        const std::optional<RunRecord> a = store.Load(before.id);
        const std::optional<RunRecord> b = store.Load(after.id);
        changes = RunDiff::Compare(*a, *b, {50, 25}).size();
        benchmark::DoNotOptimize(changes);
    }
    state.counters["changes"] = double(changes);
}
BENCHMARK(DiffTwoRuns)->Unit(benchmark::kMillisecond);

// A TCP connections table of 50,000 rows, as the page lists it.
struct TcpTable
{
    QStringList headers{QStringLiteral("Local IP Address"), QStringLiteral("Local Port"),
                        QStringLiteral("Remote IP Address"), QStringLiteral("Remote Port"), QStringLiteral("State"),
                        QStringLiteral("Process")};
    QList<RowCells> cells;
    QList<TableText::Row> rows;

    TcpTable()
    {
        cells.reserve(50000);
        for (int i = 0; i < 50000; ++i) {
            RowCells row(6);
            row.SetText(0, QStringLiteral("127.0.%1.%2").arg(i / 250).arg(i % 250 + 1));
            row.SetText(1, QString::number(20000 + i % 40000));
            row.SetText(2, QStringLiteral("127.0.0.1"));
            row.SetText(3, QStringLiteral("8080"));
            row.SetText(4, QStringLiteral("Established"));
            row.SetText(5, QStringLiteral("server (%1)").arg(1000 + i % 50));
            cells.append(row);
        }
        for (const RowCells& row : cells)
            rows.append({&row, 0});
    }
};

const TcpTable& Table()
{
    static const TcpTable table;
    return table;
}

void TcpText(benchmark::State& state)
{
    const TcpTable& table = Table();
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TableText::Write(out, table.headers, table.rows);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(TcpText)->Unit(benchmark::kMillisecond);

void TcpJson(benchmark::State& state)
{
    const TcpTable& table = Table();
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        DataTable::WriteJson(out, QStringLiteral("Connections/TCP"), QStringLiteral("Network Information - Connections"),
                             QDateTime::currentDateTime(), table.headers, table.rows);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(TcpJson)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
