#include "tools/PingRows.h"

#include "pages/OutputList.h"
#include "pages/RowTree.h"
#include "tools/PingSummary.h"
#include "tools/ToolRows.h"
#include "util/StringTable.h"

namespace {

constexpr int kPendingText = 51541; // "Ping %s ......"
constexpr int kReplySizeText = 51653; // "%d bytes"

} // namespace

RowCells PingRows::Pending(const QString& host)
{
    return ToolRows::OneCell(LoadString(kPendingText).replace(QLatin1String("%s"), host), kHostImage);
}

RowCells PingRows::Reply(const EchoReply& reply)
{
    if (reply.status != IP_SUCCESS || !reply.answered)
        return ToolRows::OneCell(reply.FailureText(), kFailureImage);
    RowCells cells(4);
    cells.SetText(0, reply.address.Text());
    cells.SetText(1, LoadString(kReplySizeText).replace(QLatin1String("%d"), QString::number(reply.dataSize)));
    cells.SetText(2, QStringLiteral("%1 ms").arg(reply.roundTripTime));
    cells.SetText(3, QString::number(reply.ttl));
    cells.SetImage(kReplyImage);
    return cells;
}

RowCells PingRows::Summary(const PingSummary& summary)
{
    return ToolRows::OneCell(summary.Text(), kSummaryImage);
}

RowItem* PingRows::Insert(RowTree& tree, const QString& host, const ToolTarget& target,
                          const std::vector<EchoReply>& replies, bool withSummary)
{
    RowItem* hostRow = tree.InsertItem(ToolRows::OneCell(host, kHostImage));
    if (!hostRow)
        return nullptr;
    if (!target.resolved) {
        tree.InsertItem(ToolRows::OneCell(target.ErrorText(), kFailureImage), hostRow);
        return hostRow;
    }
    if (withSummary) {
        PingSummary summary;
        for (const EchoReply& reply : replies)
            summary.Add(reply);
        tree.InsertItem(Summary(summary), hostRow);
    }
    for (const EchoReply& reply : replies)
        tree.InsertItem(Reply(reply), hostRow);
    return hostRow;
}

void PingRows::PlaceChildren(OutputList& list, const RowTree& tree, RowItem* host)
{
    const int hostIndex = host->ListIndex();
    if (hostIndex < 0)
        return;
    // Listed in place, children follow their host one after another.
    RowItem* child = tree.GetChildItem(host);
    int expected = hostIndex + 1;
    for (; child && child->ListIndex() == expected; child = child->NextSibling())
        ++expected;
    QList<RowItem*> moved;
    for (; child; child = child->NextSibling()) {
        if (child->ListIndex() >= 0)
            moved.append(child);
    }
    if (moved.isEmpty())
        return;
    list.DeleteRows(moved);
    if (tree.IsExpanded(host))
        list.InsertItems(expected, moved);
}
