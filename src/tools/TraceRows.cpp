#include "tools/TraceRows.h"

#include "pages/RowTree.h"
#include "tools/ToolRows.h"
#include "util/Format.h"
#include "util/StringTable.h"

namespace {

constexpr int kPendingText = 51543; // "Trace Route to %s"

} // namespace

RowCells TraceRows::Pending(const QString& host)
{
    return ToolRows::OneCell(LoadString(kPendingText).replace(QLatin1String("%s"), host), kHostImage);
}

RowCells TraceRows::Hop(const TraceHop& hop, int hopNumber, const QString& name)
{
    if (!hop.ShowsAddress())
        return ToolRows::OneCell(hop.FailureText(), kSilentHopImage);
    const QString address = FormatIpAddress(hop.address);
    RowCells cells(3);
    cells.SetText(0, name.isEmpty() ? address : QStringLiteral("%1 [%2]").arg(name, address));
    cells.SetText(1, QString::number(hopNumber));
    cells.SetText(2, QStringLiteral("%1 ms").arg(hop.roundTripTime));
    cells.SetImage(kHopImage);
    return cells;
}

RowItem* TraceRows::Insert(RowTree& tree, const QString& host, const TraceResult& result)
{
    RowItem* hostRow = tree.InsertItem(ToolRows::OneCell(host, kHostImage));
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
