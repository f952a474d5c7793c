#include "tools/ScanPage.h"

#include "pages/PageIds.h"
#include "tools/SystemScanProbes.h"
#include "tools/ToolColumns.h"
#include "util/ErrorReport.h"
#include "util/StringTable.h"

namespace {

constexpr int kScanningText = 51537; // "Scan %s ......"
constexpr int kNotAliveText = 51539; // "Host not alive!"
constexpr int kAliveImage = 0;
constexpr int kNotAliveImage = 1;

} // namespace

ScanPage::ScanPage(const IpHelper& ipHelper)
    : ScanPage(std::make_unique<SystemScanProbes>(ipHelper))
{
}

ScanPage::ScanPage(std::unique_ptr<ScanProbes> probes)
    : PageWorker(kPageScan, &ScanPage::Worker, kPriorityBelowNormal)
    , m_probes(std::move(probes))
{
    SetColumns(ToolColumns::kScan);
    LoadSettings();
}

ScanPage::~ScanPage()
{
    Close();
}

void ScanPage::SaveSettings()
{
    m_settings.Save();
    m_ports.Save(QString::fromLatin1(ScanSettings::kSection));
}

void ScanPage::LoadSettings()
{
    m_settings.Load();
    m_ports.Load(QString::fromLatin1(ScanSettings::kSection));
}

void ScanPage::ClearRows()
{
    const auto lock = LockUpdate();
    GetDisplayTree().DeleteAllItems();
    m_progressRow = nullptr;
}

int ScanPage::Start(const QVariant& first, const QVariant& last)
{
    // The worker reads the range once as it begins: leave it alone meanwhile.
    if (IsBusy())
        return kStartBusy;
    {
        const std::lock_guard guard(m_rangeLock);
        m_first = first;
        m_last = last;
    }
    return PageWorker::Start(first, last);
}

int ScanPage::Worker(PageWorker* page)
{
    auto* scan = static_cast<ScanPage*>(page);
    if (!scan)
        return -1;
    if (!scan->IsStopRequested())
        scan->Scan();
    scan->OnWorkerDone();
    return 0;
}

void ScanPage::Scan()
{
    QVariant first, last;
    {
        const std::lock_guard guard(m_rangeLock);
        first = m_first;
        last = m_last;
    }
    int errorId = 0;
    const std::optional<ScanRange> range = ScanRange::Make(first, last, errorId);
    if (!range) {
        ShowErrorText(nullptr, LoadString(errorId));
        m_lastRunSucceeded = false;
        return;
    }
    ScanEngine engine(*m_probes, m_settings, m_ports, ScanEngine::ForFileLimit());
    m_lastRunSucceeded = engine.Run(*range, *this, [this] { return IsStopRequested(); });
    m_probes->EndRun();
}

void ScanPage::Progress(const QList<ScanEngine::Host>& finished, const std::optional<ScanAddress>& probing)
{
    {
        const auto lock = LockUpdate();
        RowTree& tree = GetDisplayTree();
        // The progress row stays last: the finished rows go before it. It has
        // no image, so the list's Delete never takes it, and MaxItems trims
        // only older rows.
        if (m_progressRow) {
            tree.DeleteItem(m_progressRow);
            m_progressRow = nullptr;
        }
        const bool aliveOnly = m_settings.ShowAliveHostOnly();
        for (const ScanEngine::Host& host : finished) {
            if (aliveOnly && !host.alive)
                continue;
            RowCells cells(3);
            cells.SetText(0, host.address.Text());
            cells.SetText(1, host.alive ? host.hostName : LoadString(kNotAliveText));
            cells.SetText(2, host.ports);
            cells.SetImage(host.alive ? kAliveImage : kNotAliveImage);
            tree.InsertItem(cells);
        }
        if (probing) {
            RowCells cells(1);
            cells.SetText(0, LoadString(kScanningText).replace(QLatin1String("%s"), probing->Text()));
            m_progressRow = tree.InsertItem(cells);
        }
    }
    UpdateView();
}
