// The list's filter and sort over 50,000 rows (a connection page's worth,
// one parent with four children each): the work each refresh adds while a
// filter or a sort is on. Goal: the filter at most 20 ms per refresh.
#include "../tests/pages/support/MakeCells.h"

#include "pages/OutputList.h"
#include "pages/RowTree.h"
#include "shell/gui/CExListCtrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kRows = 50000;

struct Fixture
{
    Fixture()
    {
        tree.SetMaxItems(kRows + 1);
        tree.SetColumns({62331, 62332, 62333, 62334, 62335, 350});
        RowItem* parent = nullptr;
        for (int i = 0; i < kRows; ++i) {
            RowCells cells = MakeCells({QStringLiteral("Established"), QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256),
                                        QString::number(40000 + i % 20000), QStringLiteral("192.0.2.%1").arg(i % 250),
                                        QString::number(i % 1000), QStringLiteral("proc%1 (%2)").arg(i % 97).arg(1000 + i % 97)});
            if (i % 5 == 0)
                parent = tree.InsertItem(cells);
            else
                tree.InsertItem(cells, parent);
        }
        tree.AttachList(list.Model());
        tree.RebuildList();
    }
    RowTree tree;
    CExListCtrl list;
};

// A refresh that reached the list while a filter is on: every row is
// matched again, and only the rows whose state changed are shown or hidden.
void BM_FilterPerRefresh(benchmark::State& state)
{
    Fixture f;
    f.list.SetFilter(QStringLiteral("proc42"));
    for (auto _ : state)
        Q_EMIT f.list.Model()->Updated();
    state.counters["shown"] = f.list.ShownCount();
}
BENCHMARK(BM_FilterPerRefresh)->Unit(benchmark::kMillisecond);

// Typing: each keystroke changes which rows are shown.
void BM_FilterTyped(benchmark::State& state)
{
    Fixture f;
    bool odd = false;
    for (auto _ : state) {
        f.list.SetFilter(odd ? QStringLiteral("proc4") : QStringLiteral("proc42"));
        odd = !odd;
    }
    state.counters["shown"] = f.list.ShownCount();
}
BENCHMARK(BM_FilterTyped)->Unit(benchmark::kMillisecond);

// A refresh while sorted by an address column: the rows are ordered again.
void BM_SortPerRefresh(benchmark::State& state)
{
    Fixture f;
    f.list.SetSort(3, false);
    for (auto _ : state)
        Q_EMIT f.list.Model()->Updated();
}
BENCHMARK(BM_SortPerRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
