#include "netstack/IpConfigPage.h"

#include "netstack/IpHelper.h"
#include "netstack/ParameterRows.h"
#include "pages/PageIds.h"
#include "pages/WorkerLoop.h"
#include "util/Format.h"

#include <array>

namespace {

constexpr DWORD kForwarding = 1;
constexpr std::array<int, 5> kLabels{62201, 62202, 62203, 62204, 62205};

} // namespace

IpConfigPage::IpConfigPage(const IpHelper& ipHelper)
    : InfoPage(kPageIpConfig, &IpConfigPage::Worker), m_ipHelper(ipHelper)
{
}

IpConfigPage::IpConfigPage() : IpConfigPage(IpHelper::Instance()) {}

IpConfigPage::~IpConfigPage()
{
    Close();
}

int IpConfigPage::Worker(PageWorker* worker)
{
    auto* page = static_cast<IpConfigPage*>(worker);
    return WorkerLoop::RunOnce(page, [page](RowTree& tree) { return page->BuildRows(tree); });
}

bool IpConfigPage::BuildRows(RowTree& tree)
{
    // The rows come before the read: a failed read still leaves the labels
    // in the worker tree, but nothing reaches the display.
    const std::vector<RowItem*> rows = ParameterRows::EnsureFlatRows(tree, kPageIpConfig, kLabels);
    MIB_IPSTATS stats{};
    if (m_ipHelper.GetIpStatistics(&stats) != NO_ERROR)
        return false;
    ParameterRows::SetFlag(tree, rows[0], stats.dwForwarding == kForwarding);
    tree.SetItemText(rows[1], 1, FormatThousands(stats.dwDefaultTTL));
    tree.SetItemText(rows[2], 1, FormatThousands(stats.dwNumIf));
    tree.SetItemText(rows[3], 1, FormatThousands(stats.dwNumAddr));
    tree.SetItemText(rows[4], 1, FormatThousands(stats.dwNumRoutes));
    return true;
}
