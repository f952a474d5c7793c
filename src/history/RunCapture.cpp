#include "history/RunCapture.h"

#include "pages/PageIds.h"
#include "pages/RowTree.h"
#include "tools/PingPage.h"
#include "tools/ScanPage.h"
#include "tools/TracePage.h"

#include <QJsonArray>

#include <algorithm>

namespace {

void AddSubtree(const RowItem* row, int indent, QList<RunRow>& rows)
{
    rows.append(RunRow::FromCells(row->Cells(), indent));
    for (const RowItem* child = row->FirstChild(); child; child = child->NextSibling())
        AddSubtree(child, indent + 1, rows);
}

QJsonObject EchoValues(const EchoSettings& echo, const RunOverrides& overrides)
{
    return {{QStringLiteral("TimeOut"), overrides.timeout.value_or(echo.TimeOut())},
            {QStringLiteral("SendBufferSize"), echo.SendBufferSize()},
            {QStringLiteral("EchoRequestsNumber"), overrides.count.value_or(echo.EchoRequestsNumber())}};
}

QJsonArray PortsOf(const PortList& ports)
{
    QJsonArray list;
    for (const PortList::Item& item : ports.Items()) {
        list.append(QJsonObject{{QStringLiteral("port"), item.entry.port},
                                {QStringLiteral("protocol"), item.entry.protocol == PortEntry::kTcp
                                                                 ? QStringLiteral("tcp") : QStringLiteral("udp")},
                                {QStringLiteral("description"), item.entry.description},
                                {QStringLiteral("scan"), item.scan}});
    }
    return list;
}

} // namespace

QJsonObject RunCapture::SettingsOf(PageWorker& page, const RunOverrides& overrides)
{
    if (auto* ping = dynamic_cast<PingPage*>(&page))
        return EchoValues(ping->Settings(), overrides);
    if (auto* trace = dynamic_cast<TracePage*>(&page)) {
        QJsonObject values = EchoValues(trace->Settings(), overrides);
        values.insert(QStringLiteral("Hops"), overrides.hops.value_or(trace->Settings().Hops()));
        values.insert(QStringLiteral("ShowHostName"), trace->Settings().ShowHostName() ? 1 : 0);
        // A repeating run says how many rounds it started.
        if (const int rounds = trace->LastRunRounds(); rounds > 0)
            values.insert(QStringLiteral("Rounds"), rounds);
        return values;
    }
    if (auto* scan = dynamic_cast<ScanPage*>(&page)) {
        const ScanSettings& settings = scan->Settings();
        return {{QStringLiteral("ShowHostName"), settings.ShowHostName() ? 1 : 0},
                {QStringLiteral("ShowAliveHostOnly"), settings.ShowAliveHostOnly() ? 1 : 0},
                {QStringLiteral("TimeOut"), qint64(settings.TimeOut())},
                {QStringLiteral("ScanPorts"), settings.ScanPorts() ? 1 : 0},
                {QStringLiteral("Ports"), PortsOf(scan->Ports())}};
    }
    return {};
}

QStringList RunCapture::ColumnsOf(PageWorker& page)
{
    auto lock = page.LockUpdate();
    const RowTree& tree = page.GetDisplayTree();
    QStringList columns;
    // As the list shows them: a setting may hide the last columns.
    for (int col = 0; col < tree.GetColumnCount() - page.HiddenColumnCount(); ++col)
        columns << tree.GetColumnHeader(col);
    return columns;
}

QList<RunRow> RunCapture::LastHostRun(PageWorker& page)
{
    // A ping run until stopped adds a host row for each host it took.
    if (auto* ping = dynamic_cast<PingPage*>(&page); ping && ping->LastRunHostRows() > 1)
        return LastRows(page, ping->LastRunHostRows());
    auto lock = page.LockUpdate();
    const RowTree& tree = page.GetDisplayTree();
    QList<RunRow> rows;
    const RowItem* last = nullptr;
    for (const RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = row->NextSibling())
        last = row;
    if (last)
        AddSubtree(last, 0, rows);
    return rows;
}

QList<RunRow> RunCapture::LastRows(PageWorker& page, int count)
{
    auto lock = page.LockUpdate();
    const RowTree& tree = page.GetDisplayTree();
    QList<const RowItem*> top;
    for (const RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = row->NextSibling())
        top.append(row);
    QList<RunRow> rows;
    for (qsizetype i = std::max<qsizetype>(0, top.size() - count); i < top.size(); ++i)
        AddSubtree(top[i], 0, rows);
    return rows;
}

QString RunCapture::TargetOf(PageWorker& page, const QList<RunRow>& rows)
{
    if (auto* scan = dynamic_cast<ScanPage*>(&page)) {
        const auto [first, last] = scan->Range();
        return RunTools::RangeTarget(first, last);
    }
    return rows.isEmpty() ? QString() : rows.constFirst().cells.value(0);
}
