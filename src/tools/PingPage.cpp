#include "tools/PingPage.h"

#include "pages/OutputList.h"
#include "pages/PageIds.h"
#include "tools/ContinuousPing.h"
#include "tools/PingRows.h"
#include "tools/ToolColumns.h"
#include "tools/ToolRows.h"
#include "util/StringTable.h"

#include <algorithm>

namespace {

constexpr int kFullText = 444;    // "The running ping has %1 hosts, the most it takes: %2 was not added."
constexpr int kAlreadyText = 445; // "%1 is pinged already."
constexpr int kAddedText = 446;   // "%1 is added to the running ping."
// The list and the graph follow a run once a second, not per reply: each
// of their updates costs a repaint.
constexpr auto kViewPeriod = std::chrono::milliseconds(1000);
constexpr qint64 kLeastSpan = 2 * 60 * 1000;

bool Succeeded(const EchoReply& reply)
{
    return reply.answered && reply.status == IP_SUCCESS;
}

// A row handle is only compared until found among the tree's rows: the user
// may have deleted the row, and its memory may hold another row since.
RowItem* ListedTopRow(RowTree& tree, RowItem* row)
{
    for (RowItem* item = tree.GetChildItem(ROW_ROOT); item; item = tree.GetNextSiblingItem(item)) {
        if (item == row)
            return row;
    }
    return nullptr;
}

} // namespace

// One host of a run until stopped: its rows and its figures.
struct PingPage::HostRun
{
    QString host;
    int index = 0;  // the pinger's number for it
    int series = 0; // the graph's
    RowItem* row = nullptr;
    RowItem* summaryRow = nullptr;
    PingSummary summary;

    RowItem* ListedRow(RowTree& tree) const
    {
        RowItem* listed = ListedTopRow(tree, row);
        return listed && tree.GetItemText(listed, 0) == host ? listed : nullptr;
    }
};

PingPage::PingPage(const IpHelper& ipHelper)
    : HostToolPage(kPagePing, &PingPage::Worker, QString::fromLatin1(kHistorySection)), m_ipHelper(ipHelper)
{
    SetColumns(ToolColumns::kPing);
    PingPage::LoadSettings();
}

PingPage::~PingPage()
{
    Close();
}

void PingPage::SaveSettings()
{
    m_settings.Save(QString::fromLatin1(kSection));
}

void PingPage::LoadSettings()
{
    m_settings.Load(QString::fromLatin1(kSection));
    History().Load();
}

int PingPage::Start(const QVariant& first, const QVariant& second)
{
    if (IsBusy())
        return kStartBusy;
    const QString host = first.toString();
    {
        std::lock_guard guard(m_runLock);
        m_continuous = m_settings.UntilStopped();
        m_runHosts = {host};
        m_added = {host};
    }
    // Known before the worker runs: the window shows the graph from now on.
    m_showGraph.store(IsContinuous());
    const int started = HostToolPage::Start(first, second);
    if (started == kStartFailed) {
        std::lock_guard guard(m_runLock);
        m_continuous = false;
    }
    return started;
}

PingPage::Added PingPage::AddHost(const QString& host)
{
    std::lock_guard guard(m_runLock);
    if (!m_continuous || host.isEmpty())
        return Added::NotRunning;
    if (m_runHosts.contains(host))
        return Added::Already;
    if (m_runHosts.size() >= kMaxHosts)
        return Added::Full;
    m_runHosts << host;
    m_added << host;
    if (m_ping)
        m_ping->Wake();
    return Added::Yes;
}

bool PingPage::TakesMoreTargets() const
{
    return IsContinuous();
}

QString PingPage::AddTarget(const QString& host)
{
    switch (AddHost(host)) {
    case Added::Yes:
        Remember(host);
        return LoadString(kAddedText).arg(host);
    case Added::Already:
        return LoadString(kAlreadyText).arg(host);
    case Added::Full:
        return LoadString(kFullText).arg(kMaxHosts).arg(host);
    case Added::NotRunning:
        break;
    }
    return {};
}

bool PingPage::IsContinuous() const
{
    std::lock_guard guard(m_runLock);
    return m_continuous;
}

GraphModel* PingPage::Graph()
{
    return m_showGraph.load() ? &m_graph : nullptr;
}

std::vector<std::pair<QString, PingSummary>> PingPage::LastSummaries() const
{
    std::lock_guard guard(m_runLock);
    return m_summaries;
}

void PingPage::ApplyUpdate()
{
    HostToolPage::ApplyUpdate();
    RowTree& tree = GetDisplayTree();
    OutputList* list = tree.GetList();
    if (!list)
        return;
    for (RowItem* row : m_runRows) {
        if (RowItem* host = ListedTopRow(tree, row))
            PingRows::PlaceChildren(*list, tree, host);
    }
}

int PingPage::Worker(PageWorker* worker)
{
    auto* page = static_cast<PingPage*>(worker);
    if (!page)
        return -1;
    page->Run();
    page->OnWorkerDone();
    return 0;
}

void PingPage::Run()
{
    {
        std::lock_guard guard(m_runLock);
        m_summaries.clear();
    }
    m_lastRunHostRows.store(1);
    // Scheduled and window-less runs always end by themselves.
    const bool untilStopped = Overrides().byHand && IsContinuous();
    if (!untilStopped)
        m_showGraph.store(false);
    if (untilStopped)
        RunUntilStopped();
    else
        RunOnce(Host());
}

void PingPage::RunOnce(const QString& host)
{
    // The run's settings, once: changes made meanwhile apply to the next run.
    const int count = Overrides().count.value_or(m_settings.EchoRequestsNumber());
    const int timeout = Overrides().timeout.value_or(m_settings.TimeOut());
    const int size = m_settings.SendBufferSize();

    RowTree& tree = GetDisplayTree();
    RowItem* pending = nullptr;
    {
        auto lock = LockUpdate();
        pending = tree.InsertItem(PingRows::Pending(host));
    }
    UpdateView();

    const ToolTarget target = ToolTarget::Resolve(m_ipHelper, host);
    std::vector<EchoReply> replies;
    if (target.resolved) {
        EchoSender sender(m_ipHelper, DWORD(std::max(timeout, 0)), DWORD(size), StopWake().Descriptor());
        for (int i = 0; i < count && !IsStopRequested(); ++i) {
            // A request the stop cut short has no answer to list.
            const EchoReply reply = sender.Send(target.address);
            if (reply.cancelled)
                break;
            replies.push_back(reply);
        }
    }
    {
        auto lock = LockUpdate();
        ToolRows::DeleteIfListed(tree, pending);
        PingRows::Insert(tree, host, target, replies, Overrides().summary);
    }
    if (target.resolved) {
        PingSummary summary;
        for (const EchoReply& reply : replies)
            summary.Add(reply);
        std::lock_guard guard(m_runLock);
        m_summaries = {{host, summary}};
    }
    SetReached(std::any_of(replies.begin(), replies.end(), Succeeded));
    UpdateView();
}

QStringList PingPage::TakeAdded()
{
    std::lock_guard guard(m_runLock);
    return std::exchange(m_added, {});
}

void PingPage::StartHost(const QString& host, ContinuousPing& ping, std::vector<HostRun>& hosts)
{
    RowTree& tree = GetDisplayTree();
    const ToolTarget target = ToolTarget::Resolve(m_ipHelper, host);
    auto lock = LockUpdate();
    RowItem* row = tree.InsertItem(ToolRows::OneCell(host, PingRows::kHostImage));
    if (row)
        m_lastRunHostRows.fetch_add(1);
    if (!target.resolved) {
        if (row)
            tree.InsertItem(ToolRows::OneCell(target.ErrorText(), PingRows::kFailureImage), row);
        // Its place goes to another host.
        std::lock_guard guard(m_runLock);
        m_runHosts.removeOne(host);
        return;
    }
    HostRun run;
    run.host = host;
    run.index = ping.AddHost(target.address);
    run.series = m_graph.AddSeries(host, host);
    run.row = row;
    run.summaryRow = row ? tree.InsertItem(PingRows::Summary(run.summary), row) : nullptr;
    hosts.push_back(std::move(run));
}

void PingPage::KeepSummaries(const std::vector<HostRun>& hosts)
{
    std::vector<std::pair<QString, PingSummary>> summaries;
    for (const HostRun& host : hosts)
        summaries.emplace_back(host.host, host.summary);
    std::lock_guard guard(m_runLock);
    m_summaries = std::move(summaries);
}

namespace {

// MaxItems would trim the oldest top-level rows, which are this run's own
// hosts once earlier runs are gone: the oldest reply of the host with the
// most goes instead, and every host row stays with its summary.
void MakeRoom(RowTree& tree, const std::vector<RowItem*>& runRows)
{
    if (tree.GetCount() < tree.MaxItems())
        return;
    RowItem* first = tree.GetChildItem(ROW_ROOT);
    if (std::find(runRows.begin(), runRows.end(), first) == runRows.end())
        return;
    RowItem* fullest = nullptr;
    for (RowItem* row : runRows) {
        if (!fullest || tree.GetChildCount(row) > tree.GetChildCount(fullest))
            fullest = row;
    }
    RowItem* oldest = fullest ? tree.GetChildItem(fullest) : nullptr;
    if (oldest && tree.GetItemImage(oldest) == PingRows::kSummaryImage)
        oldest = tree.GetNextSiblingItem(oldest);
    if (oldest)
        tree.DeleteItem(oldest);
}

} // namespace

void PingPage::RunUntilStopped()
{
    const int timeout = Overrides().timeout.value_or(m_settings.TimeOut());
    const int size = m_settings.SendBufferSize();
    const int interval = std::clamp(m_settings.Interval(), PingSettings::MinInterval(), PingSettings::kMaxInterval);

    m_lastRunHostRows.store(0);
    {
        auto lock = LockUpdate();
        m_runRows.clear();
    }
    ContinuousPing ping(m_ipHelper, DWORD(std::max(timeout, 0)), DWORD(size), std::chrono::milliseconds(interval),
                        StopWake());
    m_graph.Clear();
    m_graph.SetUnit(QStringLiteral("ms"));
    // About 120 requests across, two minutes at least: how the times move now.
    m_graph.SetSpan(std::clamp<qint64>(qint64(interval) * 120, kLeastSpan, GraphModel::kDefaultSpan * 6));
    {
        std::lock_guard guard(m_runLock);
        m_ping = &ping;
    }

    RowTree& tree = GetDisplayTree();
    std::vector<HostRun> hosts;
    std::vector<ContinuousPing::Answer> answers;
    auto shown = ContinuousPing::Clock::now();
    const auto list = [&] {
        auto lock = LockUpdate();
        std::vector<RowItem*> runRows;
        for (HostRun& host : hosts) {
            host.row = host.ListedRow(tree);
            if (host.row)
                runRows.push_back(host.row);
        }
        m_runRows = runRows;
        for (const ContinuousPing::Answer& answer : answers) {
            HostRun& host = *std::find_if(hosts.begin(), hosts.end(),
                                          [&](const HostRun& run) { return run.index == answer.host; });
            host.summary.Add(answer.reply);
            const bool replied = Succeeded(answer.reply);
            m_graph.Append(host.series, answer.sentAt,
                           replied ? std::optional<double>(answer.reply.roundTripMicros / 1000.0) : std::nullopt);
            // A host row the user deleted stays deleted; the figures go on.
            if (!host.row)
                continue;
            MakeRoom(tree, runRows);
            tree.InsertItem(PingRows::Reply(answer.reply), host.row);
        }
        for (HostRun& host : hosts) {
            // The summary stays first under its host, unless the user deleted it.
            RowItem* first = host.row ? tree.GetChildItem(host.row) : nullptr;
            if (first && first == host.summaryRow && tree.GetItemImage(first) == PingRows::kSummaryImage)
                tree.SetItemCells(first, PingRows::Summary(host.summary));
        }
        answers.clear();
    };

    while (!IsStopRequested()) {
        const QStringList added = TakeAdded();
        for (const QString& host : added)
            StartHost(host, ping, hosts);
        if (hosts.empty()) {
            // No host resolved: nothing to wait for, unless one came meanwhile.
            std::lock_guard guard(m_runLock);
            if (m_added.isEmpty()) {
                m_continuous = false;
                break;
            }
            continue;
        }
        ping.Step(answers);
        const auto now = ContinuousPing::Clock::now();
        if (!added.isEmpty() || now - shown >= kViewPeriod) {
            list();
            UpdateView();
            shown = now;
        }
    }
    ping.Finish(answers);
    list();
    KeepSummaries(hosts);
    {
        std::lock_guard guard(m_runLock);
        m_continuous = false;
        m_runHosts.clear();
        m_added.clear();
        m_ping = nullptr;
    }
    SetReached(std::any_of(hosts.begin(), hosts.end(), [](const HostRun& host) { return host.summary.Received() > 0; }));
    UpdateView();
}
