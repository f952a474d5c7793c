#include "netstack/AdaptersPage.h"

#include "netstack/InterfaceTexts.h"
#include "netstack/IpHelper.h"
#include "netstack/Ipv6Text.h"
#include "netstack/TableRows.h"
#include "netstack/ParameterRows.h"
#include "netstack/SizeProbe.h"
#include "pages/PageIds.h"
#include "util/Format.h"

#include <algorithm>

namespace {

constexpr int kAdapterImage = 3;
// Adapter types are named only up to Ethernet.
constexpr DWORD kHighestAdapterType = 6;
constexpr int kIpv6AddressLabel = 300;  // "IPv6 Address"
constexpr int kIpv6GatewayLabel = 301;  // "IPv6 Default Gateway"

QString Text(const IP_ADDRESS_STRING& address)
{
    return ParameterRows::TextOf(address.String, sizeof(address.String));
}

// The first entry of an address list, or null when its address is empty.
const IP_ADDR_STRING* FirstEntry(const IP_ADDR_STRING& list)
{
    return list.IpAddress.String[0] != '\0' ? &list : nullptr;
}

QString AddressText(const IP_ADDR_STRING& list)
{
    const IP_ADDR_STRING* entry = FirstEntry(list);
    return entry ? Text(entry->IpAddress) : QString();
}

} // namespace

AdaptersPage::AdaptersPage(const IpHelper& ipHelper)
    : InfoPage(kPageAdapters, Runs::Once), m_ipHelper(ipHelper)
{
}

bool AdaptersPage::BuildPass(RowTree& tree)
{
    SizeProbe probe;
    const auto read = [this](void* buffer, ULONG* size) {
        return m_ipHelper.GetAdaptersInfo(static_cast<IP_ADAPTER_INFO*>(buffer), size);
    };
    if (probe.Read(read, ERROR_BUFFER_OVERFLOW) != SizeProbe::kRead)
        return false;

    // IPv6 is read beside: an adapter without it, or a failed read, just
    // adds no IPv6 rows.
    TableRows<MIB_IPADDR6TABLE> addresses6;
    TableRows<MIB_IPFORWARD6TABLE> routes6;
    if (m_ipHelper.HasIpv6()) {
        addresses6.Read([this](MIB_IPADDR6TABLE* table, ULONG* size, BOOL order) {
            return m_ipHelper.GetIpAddr6Table(table, size, order);
        });
        routes6.Read([this](MIB_IPFORWARD6TABLE* table, ULONG* size, BOOL order) {
            return m_ipHelper.GetIpForward6Table(table, size, order);
        });
    }

    PrepareTree(tree);
    for (const IP_ADAPTER_INFO* adapter = probe.As<IP_ADAPTER_INFO>(); adapter; adapter = adapter->Next) {
        RowCells cells(1);
        cells.SetImage(kAdapterImage);
        cells.SetText(0, ParameterRows::TextOf(adapter->Description, sizeof(adapter->Description)));
        RowItem* row = tree.InsertItem(cells);

        // The current address when one is marked, else the first listed.
        const IP_ADDR_STRING* current = adapter->CurrentIpAddress ? adapter->CurrentIpAddress
                                                                  : FirstEntry(adapter->IpAddressList);
        auto add = [&](int labelId, const QString& value) {
            tree.SetItemText(ParameterRows::InsertLabelled(tree, row, labelId), 1, value);
        };
        auto addFlag = [&](int labelId, bool on) {
            ParameterRows::SetFlag(tree, ParameterRows::InsertLabelled(tree, row, labelId), on);
        };
        add(62051, ParameterRows::TextOf(adapter->AdapterName, sizeof(adapter->AdapterName)));
        add(62061, InterfaceTexts::TypeText(adapter->Type, kHighestAdapterType));
        add(62053, FormatHardwareAddress(adapter->Address,
                                         std::min<UINT>(adapter->AddressLength, MAX_ADAPTER_ADDRESS_LENGTH)));
        addFlag(62054, adapter->DhcpEnabled != 0);
        add(62055, current ? Text(current->IpAddress) : QString());
        add(62056, current ? Text(current->IpMask) : QString());
        add(62057, AddressText(adapter->GatewayList));
        add(62058, AddressText(adapter->DhcpServer));
        addFlag(62064, adapter->HaveWins != 0);
        add(62059, AddressText(adapter->PrimaryWinsServer));
        add(62060, AddressText(adapter->SecondaryWinsServer));
        add(62065, FormatThousands(quint32(adapter->LeaseObtained)));
        add(62066, FormatThousands(quint32(adapter->LeaseExpires)));
        for (const MIB_IPADDR6ROW& address : addresses6) {
            if (address.dwIndex == adapter->Index)
                add(kIpv6AddressLabel,
                    Ipv6Text::Format(address.Address) + Ipv6Text::PrefixLength(address.dwPrefixLength));
        }
        for (const MIB_IPFORWARD6ROW& route : routes6) {
            if (route.dwIfIndex == adapter->Index && route.dwPrefixLength == 0
                && !Ipv6Text::IsUnspecified(route.NextHop))
                add(kIpv6GatewayLabel, Ipv6Text::Format(route.NextHop));
        }
    }
    return true;
}
