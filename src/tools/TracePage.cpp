#include "tools/TracePage.h"

#include "netstack/IpHelper.h"
#include "pages/PageIds.h"
#include "tools/HopStatistics.h"
#include "tools/ToolColumns.h"
#include "tools/ToolRows.h"
#include "tools/TraceRows.h"

#include <algorithm>
#include <utility>
#include <vector>

TracePage::TracePage(const IpHelper& ipHelper)
    : HostToolPage(kPageTrace, &TracePage::Worker, QString::fromLatin1(kHistorySection)), m_ipHelper(ipHelper)
{
    SetColumns(ToolColumns::kTrace);
    TracePage::LoadSettings();
}

TracePage::~TracePage()
{
    Close();
}

void TracePage::SaveSettings()
{
    m_settings.Save();
}

void TracePage::LoadSettings()
{
    m_settings.Load();
    History().Load();
}

void TracePage::ClearRows()
{
    HostToolPage::ClearRows();
    m_listsRounds.store(false);
}

int TracePage::HiddenColumnCount() const
{
    return m_listsRounds.load() ? 0 : ToolColumns::kTraceRoundColumns;
}

void TracePage::NoteListedRounds()
{
    m_listsRounds.store(TraceRows::ListsRounds(GetDisplayTree()));
}

// The view asks for the hidden columns when the list hears of a change: the
// tree's rows are looked at first, and again when the page is shown (rows
// deleted in the list leave no update behind).
void TracePage::Attach(OutputList* list)
{
    {
        auto lock = LockUpdate();
        NoteListedRounds();
    }
    HostToolPage::Attach(list);
}

void TracePage::ApplyUpdate()
{
    NoteListedRounds();
    HostToolPage::ApplyUpdate();
}

QString TracePage::HostName(const EchoAddress& address) const
{
    if (address.ipv6)
        return m_ipHelper.CanResolve() ? IpHelper::ReverseName(address.v6) : QString();
    QString name;
    return m_ipHelper.ResolveAddress(name, address.v4) == 1 ? name : QString();
}

bool TracePage::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    // A wake that is no stop (the page shown again) ends a wait early.
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        if (WaitForStop(std::chrono::ceil<std::chrono::milliseconds>(deadline - now)))
            return true;
    }
    return IsStopRequested();
}

int TracePage::Worker(PageWorker* worker)
{
    auto* page = static_cast<TracePage*>(worker);
    if (!page)
        return -1;
    page->Run();
    page->OnWorkerDone();
    return 0;
}

TraceProber::Probe TracePage::Prober(const RunSettings& run)
{
    return [this, &run](BYTE ttl) {
        return EchoSender(m_ipHelper, run.timeout, run.size, StopWake().Descriptor()).Send(run.plan.destination, ttl);
    };
}

void TracePage::Run()
{
    // The run's settings, once: changes made meanwhile apply to the next run.
    const QString host = Host();
    RunSettings run;
    run.plan.hops = Overrides().hops.value_or(m_settings.Hops());
    run.plan.requestsPerHop = Overrides().count.value_or(m_settings.EchoRequestsNumber());
    run.timeout = DWORD(std::max(Overrides().timeout.value_or(m_settings.TimeOut()), 0));
    run.size = DWORD(m_settings.SendBufferSize());
    run.showHostName = m_settings.ShowHostName();
    const bool repeat = Overrides().rounds || (Overrides().byHand && m_settings.RepeatUntilStopped());
    m_rounds.store(0);

    RowTree& tree = GetDisplayTree();
    RowItem* pending = nullptr;
    {
        auto lock = LockUpdate();
        pending = tree.InsertItem(TraceRows::Pending(host));
    }
    UpdateView();

    const ToolTarget target = ToolTarget::Resolve(m_ipHelper, host);
    if (!target.resolved) {
        {
            auto lock = LockUpdate();
            ToolRows::DeleteIfListed(tree, pending);
            TraceResult result;
            result.target = target;
            TraceRows::Insert(tree, host, result);
        }
        SetReached(false);
        UpdateView();
        return;
    }

    // The host row goes below the pending one, and each hop joins it as soon
    // as it and every hop before it are settled.
    RowItem* hostRow = nullptr;
    {
        auto lock = LockUpdate();
        hostRow = TraceRows::InsertHost(tree, host);
    }
    UpdateView();
    run.plan.destination = target.address;
    if (repeat)
        RunRounds(run, hostRow, std::max(Overrides().rounds.value_or(0), 0));
    else
        RunOnce(run, hostRow);
    {
        auto lock = LockUpdate();
        ToolRows::DeleteIfListed(tree, pending);
    }
    UpdateView();
}

void TracePage::RunOnce(const RunSettings& run, RowItem* hostRow)
{
    RowTree& tree = GetDisplayTree();
    RowItem* lastRow = nullptr;
    TraceProber prober(Prober(run));
    const std::vector<TraceHop> hops = prober.Run(
        run.plan, [this] { return IsStopRequested(); },
        [this, &tree, hostRow, &lastRow](int index, const TraceHop& hop) {
            {
                auto lock = LockUpdate();
                lastRow = TraceRows::AppendHop(tree, hostRow, hop, index + 1);
            }
            UpdateView();
        },
        &StopWake());
    // Only a row that shows its address can show the name.
    QString name;
    if (run.showHostName && !hops.empty() && hops.back().ShowsAddress() && !IsStopRequested())
        name = HostName(hops.back().address);
    if (!name.isEmpty()) {
        auto lock = LockUpdate();
        TraceRows::NameHop(tree, hostRow, lastRow, hops.back(), int(hops.size()), name);
    }
    SetReached(!hops.empty() && hops.back().Reached(run.plan.destination));
}

void TracePage::RunRounds(const RunSettings& run, RowItem* hostRow, int rounds)
{
    using Clock = std::chrono::steady_clock;
    RowTree& tree = GetDisplayTree();
    // Per hop, from the first round that reached it: its figures, its row
    // (null once the user deleted it) and what its last round gave.
    std::vector<HopStatistics> figures;
    std::vector<RowItem*> rows;
    std::vector<TraceHop> latest;
    // The last hop shows its name: which hop, and the names found so far.
    int namedHop = -1;
    QString name;
    std::vector<std::pair<EchoAddress, QString>> names;
    auto show = [&](int index) {
        const RowCells cells = TraceRows::RoundHop(figures[std::size_t(index)], latest[std::size_t(index)], index + 1,
                                                   index == namedHop ? name : QString());
        auto lock = LockUpdate();
        const bool made = std::size_t(index) < rows.size();
        RowItem* row = TraceRows::ShowRoundHop(tree, hostRow, made ? rows[std::size_t(index)] : nullptr, cells);
        // Also while the page is not shown: the history reads the columns.
        if (row)
            m_listsRounds.store(true);
        if (made)
            rows[std::size_t(index)] = row;
        else
            rows.push_back(row);
    };

    TraceProber prober(Prober(run));
    TraceProber::Plan plan = run.plan;
    bool reached = false;
    for (int round = 0; rounds == 0 || round < rounds; ++round) {
        const Clock::time_point began = Clock::now();
        m_rounds.store(round + 1);
        const std::vector<TraceHop> hops = prober.Run(
            plan, [this] { return IsStopRequested(); },
            [&](int index, const TraceHop& hop) {
                if (std::size_t(index) == figures.size()) {
                    figures.emplace_back();
                    latest.emplace_back();
                }
                figures[std::size_t(index)].Add(hop);
                latest[std::size_t(index)] = hop;
                show(index);
                UpdateView();
            },
            &StopWake());
        if (IsStopRequested())
            break;
        const bool reachedNow = !hops.empty() && hops.back().Reached(run.plan.destination);
        reached = reached || reachedNow;
        // Later rounds go no farther than the destination answered: a round
        // that loses its answer would probe every hop up to the limit. A
        // router answering at that hop means the path grew.
        if (reachedNow)
            plan.hops = int(hops.size());
        else if (!hops.empty() && hops.back().ShowsAddress())
            plan.hops = run.plan.hops;

        if (run.showHostName && !hops.empty()) {
            const int last = int(hops.size()) - 1;
            QString found;
            if (hops.back().ShowsAddress()) {
                const EchoAddress& address = hops.back().address;
                const auto known = std::find_if(names.begin(), names.end(),
                                                [&address](const auto& entry) { return entry.first == address; });
                if (known != names.end()) {
                    found = known->second;
                } else {
                    found = HostName(address);
                    names.emplace_back(address, found);
                }
            }
            const int before = namedHop;
            namedHop = found.isEmpty() ? -1 : last;
            name = found;
            for (int index : {before, namedHop}) {
                if (index >= 0 && std::size_t(index) < figures.size())
                    show(index);
            }
            UpdateView();
        }
        if (rounds != 0 && round + 1 == rounds)
            break;
        if (WaitUntil(began + m_roundPeriod))
            break;
    }
    SetReached(reached);
}
