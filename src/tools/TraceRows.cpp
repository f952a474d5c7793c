#include "tools/TraceRows.h"

#include "pages/RowTree.h"
#include "tools/ToolRows.h"
#include "util/StringTable.h"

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
