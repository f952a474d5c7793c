#include "netstack/IpConfigPage.h"

#include "netstack/IpHelper.h"
#include "netstack/ParameterRows.h"
#include "pages/PageIds.h"
#include "util/Format.h"

#include <array>

namespace {

constexpr DWORD kForwarding = 1;
constexpr std::array<int, 5> kLabels{62201, 62202, 62203, 62204, 62205};

} // namespace

IpConfigPage::IpConfigPage(const IpHelper& ipHelper)
    : InfoPage(kPageIpConfig, Runs::Once), m_ipHelper(ipHelper)
{
}

bool IpConfigPage::BuildPass(RowTree& tree)
{
    // The rows come before the read: a failed read still leaves the labels
    // in the worker tree, but nothing reaches the display.
    const std::vector<RowItem*> rows = ParameterRows::EnsureFlatRows(*this, tree, kLabels);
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
