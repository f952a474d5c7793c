#include "ToolSnapshot.h"

#include "PageSnapshot.h"

#include "history/DataTable.h"
#include "history/RunCapture.h"

#include "pages/OutputList.h"
#include "pages/PageCatalogue.h"
#include "pages/PageLimits.h"
#include "pages/RowItem.h"
#include "tools/PingPage.h"
#include "tools/ScanOnce.h"
#include "tools/ScanPage.h"
#include "tools/ToolPages.h"
#include "tools/ToolRun.h"
#include "tools/TracePage.h"
#include "util/StringTable.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kToolsFolderText = 51203;

struct Tool
{
    int pageId;
    int textId;
    const char* arguments;
};
constexpr Tool kTools[] = {{kPageScan, 51220, "FIRST LAST [--timeout MS]"},
                           {kPagePing, 51221, "HOST [--count N] [--timeout MS] [--summary]"},
                           {kPageTrace, 51222, "HOST [--count N] [--timeout MS] [--hops N] [--rounds N]"}};

// The tool's page as the window makes it, from its catalogue line; the line
// of each tool id makes that tool's page.
template <class Page>
PagePtrOf<Page> MakeTool(const IpHelper& ip, int pageId)
{
    PageCatalogue catalogue;
    AddToolPages(catalogue, ip);
    PagePtrOf<Page> page(static_cast<Page*>(catalogue.Create(pageId).release()));
    page->SetLimits(PageLimits::Current());
    return page;
}

ToolSnapshot::Result WriteRows(const ToolSnapshot::Request& request, const QStringList& headers,
                               const QList<TableText::Row>& rows, QIODevice& out, const QDateTime& now)
{
    const PageSnapshot::Form form{request.name, request.caption, request.format};
    return PageSnapshot::Write(form, headers, rows, out, now) ? ToolSnapshot::Result::Written
                                                              : ToolSnapshot::Result::WriteFailed;
}

// What the history keeps of the run, besides its rows.
void Describe(PageWorker& page, const ToolSnapshot::Request& request, const QDateTime& now, RunRecord& run)
{
    run.tool = request.pageId;
    run.origin = RunOrigin::Snapshot;
    run.started = now;
    run.ended = QDateTime::currentDateTime();
    run.settings = RunCapture::SettingsOf(page, request.overrides);
    run.columns = RunCapture::ColumnsOf(page);
    run.target = RunCapture::TargetOf(page, run.rows);
}

ToolSnapshot::Result TakeScan(const IpHelper& ip, const ToolSnapshot::Request& request, QIODevice& out,
                              int& leftOut, RunRecord& run, const QDateTime& now)
{
    auto page = MakeTool<ScanPage>(ip, kPageScan);
    if (request.numeric)
        page->Settings().SetShowHostName(false); // this run only
    if (request.overrides.timeout)
        page->Settings().SetTimeOut(*request.overrides.timeout);
    OutputList list;
    ToolSnapshot::Result result = ToolSnapshot::Result::NotStarted;
    // The page refuses, and says why, a range it cannot scan.
    if (ScanOnce::Run(*page, request.targets.value(0), request.targets.value(1), list)) {
        auto lock = page->LockUpdate();
        leftOut = page->GetDisplayTree().TrimmedCount();
        const DataTable::Listed table = DataTable::ListedRows(*page, list);
        for (const TableText::Row& row : table.rows)
            run.rows.append(RunRow::FromCells(*row.cells, row.indent));
        result = WriteRows(request, table.headers, table.rows, out, now);
    }
    if (result != ToolSnapshot::Result::NotStarted)
        Describe(*page, request, now, run);
    page->Detach();
    return result;
}

ToolSnapshot::Result TakeHostTool(HostToolPage& page, const ToolSnapshot::Request& request, QIODevice& out,
                                  int& leftOut, RunRecord& record, const QDateTime& now)
{
    const ToolRun::Result run = ToolRun::Once(page, request.targets.value(0), request.overrides);
    if (!run.started)
        return ToolSnapshot::Result::NotStarted;
    leftOut = run.leftOut;
    QList<TableText::Row> rows;
    for (const ToolRun::Row& row : run.rows) {
        rows.append({&row.cells, row.indent});
        record.rows.append(RunRow::FromCells(row.cells, row.indent));
    }
    Describe(page, request, now, record);
    return WriteRows(request, run.headers, rows, out, now);
}

// The summary's figures as numbers, beside the table's object: times in
// milliseconds, none without a reply.
QByteArray WithSummaryMember(QByteArray json, const std::vector<std::pair<QString, PingSummary>>& summaries)
{
    // The table's object ends with its closing brace on a line of its own.
    const QByteArray end = "\n}\n";
    if (!json.endsWith(end))
        return json;
    QJsonArray hosts;
    for (const auto& [host, summary] : summaries) {
        QJsonObject figures{{QStringLiteral("host"), host},
                            {QStringLiteral("sent"), summary.Sent()},
                            {QStringLiteral("received"), summary.Received()},
                            {QStringLiteral("loss"), summary.LossPercent()}};
        const std::optional<PingSummary::Times> times = summary.RoundTrip();
        const auto ms = [&](qint64 PingSummary::Times::*field) {
            return times ? QJsonValue((*times).*field / 1000.0) : QJsonValue(QJsonValue::Null);
        };
        figures.insert(QStringLiteral("min"), ms(&PingSummary::Times::min));
        figures.insert(QStringLiteral("avg"), ms(&PingSummary::Times::avg));
        figures.insert(QStringLiteral("max"), ms(&PingSummary::Times::max));
        figures.insert(QStringLiteral("mdev"), ms(&PingSummary::Times::mdev));
        hosts.append(figures);
    }
    json.chop(end.size());
    return json + ",\n    \"summary\": " + QJsonDocument(hosts).toJson(QJsonDocument::Compact) + end;
}

// Ping: with --summary, a summary row under the host; JSON has the figures
// as numbers too.
ToolSnapshot::Result TakePing(const IpHelper& ip, const ToolSnapshot::Request& request, QIODevice& out, int& leftOut,
                              RunRecord& run, const QDateTime& now)
{
    auto page = MakeTool<PingPage>(ip, kPagePing);
    if (!request.overrides.summary || request.format != PageSnapshot::Format::Json)
        return TakeHostTool(*page, request, out, leftOut, run, now);
    QBuffer table;
    table.open(QIODevice::WriteOnly);
    const ToolSnapshot::Result result = TakeHostTool(*page, request, table, leftOut, run, now);
    if (result != ToolSnapshot::Result::Written)
        return result;
    const QByteArray json = WithSummaryMember(table.data(), page->LastSummaries());
    return out.write(json) == json.size() ? result : ToolSnapshot::Result::WriteFailed;
}

} // namespace

std::optional<ToolSnapshot::Request> ToolSnapshot::Find(const QString& name)
{
    for (const Tool& tool : kTools) {
        const QString text = LoadString(tool.textId);
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return Request{tool.pageId, text, LoadString(kToolsFolderText) + QStringLiteral(" - ") + text, {}, {}};
    }
    return std::nullopt;
}

QStringList ToolSnapshot::Synopses()
{
    QStringList lines;
    for (const Tool& tool : kTools)
        lines << LoadString(tool.textId) + u' ' + QLatin1String(tool.arguments);
    return lines;
}

int ToolSnapshot::TargetCount(int pageId)
{
    return pageId == kPageScan ? 2 : 1;
}

std::optional<ScanAddress> ToolSnapshot::ParseAddress(const QString& text)
{
    return ScanAddress::Parse(text);
}

ToolSnapshot::Result ToolSnapshot::Take(const IpHelper& ip, const Request& request, QIODevice& out, int& leftOut,
                                        RunRecord& run, const QDateTime& now)
{
    leftOut = 0;
    switch (request.pageId) {
    case kPageScan:
        return TakeScan(ip, request, out, leftOut, run, now);
    case kPagePing:
        return TakePing(ip, request, out, leftOut, run, now);
    default: {
        auto page = MakeTool<TracePage>(ip, kPageTrace);
        if (request.numeric)
            page->Settings().SetShowHostName(false); // this run only
        return TakeHostTool(*page, request, out, leftOut, run, now);
    }
    }
}
