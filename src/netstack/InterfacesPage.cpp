#include "netstack/InterfacesPage.h"

#include "netstack/InterfaceTexts.h"
#include "netstack/IpHelper.h"
#include "netstack/ParameterRows.h"
#include "netstack/SizeProbe.h"
#include "pages/PageIds.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <algorithm>

namespace {

constexpr int kInterfaceImage = 3;

QString AdminStatusText(DWORD status)
{
    // 1 "Enabled", 2 "Disabled", 3 "Testing".
    return status >= 1 && status <= 3 ? LoadString(51450 + int(status) - 1) : QString();
}

QString OperStatusText(DWORD status)
{
    // 0 "Non-operational" to 5 "Operational".
    return status <= 5 ? LoadString(51453 + int(status)) : QString();
}

} // namespace

InterfacesPage::InterfacesPage(const IpHelper& ipHelper)
    : InfoPage(kPageInterfaces, Runs::Once), m_ipHelper(ipHelper)
{
}

bool InterfacesPage::BuildPass(RowTree& tree)
{
    SizeProbe probe;
    const auto read = [this](void* buffer, ULONG* size) {
        return m_ipHelper.GetIfTable(static_cast<MIB_IFTABLE*>(buffer), size, buffer ? FALSE : TRUE);
    };
    if (probe.Read(read, ERROR_INSUFFICIENT_BUFFER) != SizeProbe::kRead)
        return false;
    const DWORD entries = probe.EntryCount<MIB_IFTABLE>();
    if (entries == 0)
        return false;

    PrepareTree(tree);
    const MIB_IFTABLE* table = probe.As<MIB_IFTABLE>();
    for (DWORD i = 0; i < entries; ++i) {
        const MIB_IFROW& entry = table->table[i];
        RowCells cells(1);
        cells.SetImage(kInterfaceImage);
        cells.SetText(0, InterfaceTexts::Description(entry));
        RowItem* row = tree.InsertItem(cells);
        const QString values[] = {
            QString::number(qint32(entry.dwIndex)),
            InterfaceTexts::TypeText(entry.dwType),
            FormatThousands(entry.dwMtu),
            FormatThousands(entry.dwSpeed),
            FormatHardwareAddress(entry.bPhysAddr, std::min<DWORD>(entry.dwPhysAddrLen, MAXLEN_PHYSADDR)),
            AdminStatusText(entry.dwAdminStatus),
            OperStatusText(entry.dwOperStatus),
            FormatThousands(entry.dwLastChange),
        };
        const int labels[] = {62111, 62113, 62114, 62115, 62116, 62117, 62118, 62119};
        for (int child = 0; child < 8; ++child)
            tree.SetItemText(ParameterRows::InsertLabelled(tree, row, labels[child]), 1, values[child]);
    }
    return true;
}
