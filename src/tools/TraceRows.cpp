#include "tools/TraceRows.h"

#include "pages/RowTree.h"
#include "tools/HopStatistics.h"
#include "tools/ToolColumns.h"
#include "tools/ToolRows.h"
#include "util/StringTable.h"

#include <optional>

namespace {

constexpr int kPendingText = 51543; // "Trace Route to %s"
constexpr int kSilentHopText = 220; // "Hop %d: %s"

// The handle may point at freed memory once the row is gone: it is only
// compared until found among the rows.
bool IsChild(const RowTree& tree, RowItem* parent, RowItem* row)
{
    for (RowItem* item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        if (item == row)
            return true;
    }
    return false;
}

// The columns a single run fills.
constexpr int kSingleRunColumns = 3;

QString Milliseconds(std::optional<DWORD> time)
{
    return time ? QStringLiteral("%1 ms").arg(*time) : QString();
}

QString Milliseconds(std::optional<double> time)
{
    return time ? QStringLiteral("%1 ms").arg(*time, 0, 'f', 1) : QString();
}

} // namespace

RowCells TraceRows::Pending(const QString& host)
{
    return ToolRows::OneCell(LoadString(kPendingText).replace(QLatin1String("%s"), host), kHostImage);
}

RowCells TraceRows::Hop(const TraceHop& hop, int hopNumber, const QString& name)
{
    if (!hop.ShowsAddress()) {
        QString text = LoadString(kSilentHopText);
        text.replace(QLatin1String("%d"), QString::number(hopNumber));
        text.replace(QLatin1String("%s"), hop.FailureText());
        return ToolRows::OneCell(text, kSilentHopImage);
    }
    const QString address = hop.address.Text();
    RowCells cells(3);
    cells.SetText(0, name.isEmpty() ? address : QStringLiteral("%1 [%2]").arg(name, address));
    cells.SetText(1, QString::number(hopNumber));
    cells.SetText(2, QStringLiteral("%1 ms").arg(hop.roundTripTime));
    cells.SetImage(kHopImage);
    return cells;
}

RowItem* TraceRows::InsertHost(RowTree& tree, const QString& host)
{
    return tree.InsertItem(ToolRows::OneCell(host, kHostImage));
}

RowItem* TraceRows::AppendHop(RowTree& tree, RowItem* hostRow, const TraceHop& hop, int hopNumber)
{
    if (!hostRow || !IsChild(tree, ROW_ROOT, hostRow))
        return nullptr;
    return tree.InsertItem(Hop(hop, hopNumber), hostRow);
}

void TraceRows::NameHop(RowTree& tree, RowItem* hostRow, RowItem* row, const TraceHop& hop, int hopNumber,
                        const QString& name)
{
    if (!row || !hostRow || !IsChild(tree, ROW_ROOT, hostRow) || !IsChild(tree, hostRow, row))
        return;
    tree.SetItemCells(row, Hop(hop, hopNumber, name));
}

RowItem* TraceRows::Insert(RowTree& tree, const QString& host, const TraceResult& result)
{
    RowItem* hostRow = InsertHost(tree, host);
    if (!hostRow)
        return nullptr;
    if (!result.target.resolved) {
        tree.InsertItem(ToolRows::OneCell(result.target.ErrorText(), kFailureImage), hostRow);
        return hostRow;
    }
    const int count = int(result.hops.size());
    for (int i = 0; i < count; ++i)
        tree.InsertItem(Hop(result.hops[std::size_t(i)], i + 1, i + 1 == count ? result.lastHopName : QString()),
                        hostRow);
    return hostRow;
}

RowCells TraceRows::RoundHop(const HopStatistics& figures, const TraceHop& latest, int hopNumber, const QString& name)
{
    QStringList addresses;
    for (const EchoAddress& address : figures.Addresses())
        addresses << address.Text();
    const QString answered = addresses.join(QStringLiteral(", "));
    RowCells cells(int(ToolColumns::kTrace.size()));
    if (answered.isEmpty())
        cells.SetText(0, latest.FailureText());
    else
        cells.SetText(0, name.isEmpty() ? answered : QStringLiteral("%1 [%2]").arg(name, answered));
    cells.SetText(1, QString::number(hopNumber));
    // Truncated, as a single run's mean is.
    const std::optional<double> average = figures.Average();
    cells.SetText(2, average ? QStringLiteral("%1 ms").arg(quint64(*average)) : QString());
    cells.SetText(3, QStringLiteral("%1%").arg(figures.LossPercent(), 0, 'f', 1));
    cells.SetText(4, QString::number(figures.Sent()));
    cells.SetText(5, Milliseconds(figures.Last()));
    cells.SetText(6, Milliseconds(average));
    cells.SetText(7, Milliseconds(figures.Best()));
    cells.SetText(8, Milliseconds(figures.Worst()));
    cells.SetText(9, Milliseconds(figures.Jitter()));
    cells.SetImage(answered.isEmpty() ? kSilentHopImage : kHopImage);
    return cells;
}

RowItem* TraceRows::ShowRoundHop(RowTree& tree, RowItem* hostRow, RowItem* row, const RowCells& cells)
{
    if (!hostRow || !IsChild(tree, ROW_ROOT, hostRow))
        return nullptr;
    if (!row)
        return tree.InsertItem(cells, hostRow);
    if (!IsChild(tree, hostRow, row))
        return nullptr;
    tree.SetItemCells(row, cells);
    return row;
}

bool TraceRows::ListsRounds(const RowTree& tree)
{
    for (RowItem* host = tree.GetChildItem(ROW_ROOT); host; host = tree.GetNextSiblingItem(host)) {
        const RowItem* hop = tree.GetChildItem(host);
        if (hop && hop->Cells().ColumnCount() > kSingleRunColumns)
            return true;
    }
    return false;
}
