// MergeFrom + UpdateList of a display tree bound to the output list, the
// work the UI thread does for each worker pass.
#include "../tests/pages/support/MakeCells.h"

#include "pages/OutputList.h"
#include "pages/RowTree.h"

#include <benchmark/benchmark.h>

namespace {

// `rows` rows in groups of one top-level row with 4 children; rows whose
// index modulo 100 is below `changedPercent` carry `tag` in their last cell.
void FillSource(RowTree& tree, int rows, int changedPercent, const QString& tag)
{
    tree.DeleteAllItems();
    tree.DiscardChanges();
    tree.SetMaxItems(rows + 1);
    RowItem* parent = nullptr;
    for (int i = 0; i < rows; ++i) {
        const QString last = i % 100 < changedPercent ? tag : QStringLiteral("same");
        RowCells cells = MakeCells({QStringLiteral("192.168.%1.%2").arg(i / 256).arg(i % 256),
                                    QString::number(i), QStringLiteral("Established"), last});
        if (i % 5 == 0)
            parent = tree.InsertItem(cells);
        else
            tree.InsertItem(cells, parent);
    }
}

struct Fixture
{
    explicit Fixture(int rows)
    {
        display.SetMaxItems(rows + 1);
        display.SetColumns({62331, 62332, 62333, 62334});
        display.AttachList(&list);
        // What a view listens to: the rows each update reaches.
        const auto count = [this](const QModelIndex&, int first, int last) { listedRowOps += last - first + 1; };
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, count);
        QObject::connect(&list, &QAbstractItemModel::rowsRemoved, count);
        QObject::connect(&list, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             listedRowOps += last.row() - first.row() + 1;
                         });
    }
    RowTree display;
    OutputList list;
    long long listedRowOps = 0;
};

void BM_MergeAndUpdate(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int changedPercent = static_cast<int>(state.range(1));
    Fixture f(rows);
    RowTree passA;
    RowTree passB;
    FillSource(passA, rows, changedPercent, QStringLiteral("a"));
    FillSource(passB, rows, changedPercent, QStringLiteral("b"));
    f.display.MergeFrom(passA);
    f.display.RebuildList();
    f.listedRowOps = 0;

    bool useB = true;
    for (auto _ : state) {
        f.display.MergeFrom(useB ? passB : passA);
        f.display.UpdateList();
        useB = !useB;
    }
    const double ops = double(f.listedRowOps);
    state.counters["list_ops_per_pass"] = benchmark::Counter(ops / static_cast<double>(state.iterations()));
    if (changedPercent == 0 && ops != 0)
        state.SkipWithError("an unchanged pass reached the list");
    state.SetComplexityN(rows);
}

// Every other pass drops the second half of the rows, the next brings them
// back: deletions far from the end of the list, then appends.
void BM_DeleteHalfAndRestore(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    Fixture f(rows);
    RowTree full;
    RowTree half;
    FillSource(full, rows, 0, {});
    FillSource(half, rows / 2, 0, {});
    f.display.MergeFrom(full);
    f.display.RebuildList();

    bool toHalf = true;
    for (auto _ : state) {
        f.display.MergeFrom(toHalf ? half : full);
        f.display.UpdateList();
        toHalf = !toHalf;
    }
    state.SetComplexityN(rows);
}

// Deletions spread over the whole list (every other top-level group), the
// case a linear search per deleted row made quadratic.
void BM_DeleteScattered(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>(rows);
        FillSource(f->display, rows, 0, {});
        f->display.RebuildList();
        std::vector<RowItem*> doomed;
        int group = 0;
        for (RowItem* row = f->display.GetChildItem(ROW_ROOT); row; row = f->display.GetNextSiblingItem(row))
            if (group++ % 2 == 0)
                doomed.push_back(row);
        state.ResumeTiming();

        for (RowItem* row : doomed)
            f->display.DeleteItem(row);
        f->display.UpdateList();

        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
}

} // namespace

BENCHMARK(BM_MergeAndUpdate)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1, 100}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteHalfAndRestore)
    ->Arg(1000)->Arg(10000)->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_DeleteScattered)
    ->Arg(1000)->Arg(10000)->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
