#include "netstack/TcpConfigPage.h"

#include "netstack/IpHelper.h"
#include "netstack/ParameterRows.h"
#include "pages/PageIds.h"
#include "util/Format.h"

#include <array>

namespace {

constexpr std::array<int, 4> kLabels{62301, 62302, 62303, 62304};
constexpr DWORD kDynamicMaxConn = 0xFFFFFFFF;

int RtoAlgorithmText(DWORD algorithm)
{
    switch (algorithm) {
    case 2: return 51505; // "Constant"
    case 3: return 51506; // "MIL-STD-1778"
    case 4: return 51507; // "Van Jacobson's algorithm"
    default: return 51504; // "Other"
    }
}

} // namespace

TcpConfigPage::TcpConfigPage(const IpHelper& ipHelper)
    : InfoPage(kPageTcpConfig, Runs::Once), m_ipHelper(ipHelper)
{
}

bool TcpConfigPage::BuildPass(RowTree& tree)
{
    const std::vector<RowItem*> rows = ParameterRows::EnsureFlatRows(*this, tree, kLabels);
    MIB_TCPSTATS stats{};
    if (m_ipHelper.GetTcpStatistics(&stats) != NO_ERROR)
        return false;
    tree.LoadItemText(rows[0], 1, RtoAlgorithmText(stats.dwRtoAlgorithm));
    tree.SetItemText(rows[1], 1, FormatThousands(stats.dwRtoMin));
    tree.SetItemText(rows[2], 1, FormatThousands(stats.dwRtoMax));
    if (stats.dwMaxConn == kDynamicMaxConn)
        tree.LoadItemText(rows[3], 1, 51508); // "Dynamic"
    else
        tree.SetItemText(rows[3], 1, FormatThousands(stats.dwMaxConn));
    return true;
}
