#include "platform/LinuxAdapters.h"

#include "platform/DeviceText.h"
#include "platform/KernelTables.h"
#include "platform/LinuxInterfaces.h"
#include "platform/MibMapping.h"
#include "platform/ProbedTable.h"
#include "platform/ResolvConf.h"
#include "platform/SystemPaths.h"

#include <QList>

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/if_arp.h>
#include <linux/rtnetlink.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr std::uint32_t kForever = 0xFFFFFFFF;

// Never cuts a character or an escape in two.
template <size_t N>
void CopyText(char (&target)[N], const QByteArray& text)
{
    const QByteArrayView fit = DeviceText::Prefix(text, N - 1);
    std::memcpy(target, fit.data(), size_t(fit.size()));
    target[fit.size()] = '\0';
}

void SetAddress(IP_ADDR_STRING& entry, std::uint32_t address, std::uint32_t mask, DWORD context)
{
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address, text, sizeof text);
    CopyText(entry.IpAddress.String, QByteArray(text));
    inet_ntop(AF_INET, &mask, text, sizeof text);
    CopyText(entry.IpMask.String, QByteArray(text));
    entry.Context = context;
}

struct ListEntry
{
    std::uint32_t address;
    std::uint32_t mask;
    DWORD context;
};

// Writes `entries` into `head` and, beyond the first, into spare records
// taken from `spare`, chaining them.
void FillList(IP_ADDR_STRING& head, const QList<ListEntry>& entries, IP_ADDR_STRING*& spare)
{
    head = IP_ADDR_STRING{};
    IP_ADDR_STRING* last = nullptr;
    for (const ListEntry& entry : entries) {
        IP_ADDR_STRING* record = last ? spare++ : &head;
        *record = IP_ADDR_STRING{};
        SetAddress(*record, entry.address, entry.mask, entry.context);
        if (last)
            last->Next = record;
        last = record;
    }
}

qsizetype SpareCount(const QList<ListEntry>& entries)
{
    return std::max<qsizetype>(0, entries.size() - 1);
}

std::uint32_t Mask(int prefixLength)
{
    return prefixLength <= 0 ? 0 : htonl(0xFFFFFFFFu << (32 - std::min(prefixLength, 32)));
}

// What a DHCP client recorded for the interface: the server that leased the
// address (networkd keeps it in its lease file).
std::uint32_t DhcpServer(int index)
{
    const QByteArray lease = SystemPaths::Read(QStringLiteral("/run/systemd/netif/leases/%1").arg(index));
    for (const QByteArray& line : lease.split('\n')) {
        if (line.startsWith("SERVER_ADDRESS=")) {
            in_addr address;
            if (inet_pton(AF_INET, line.mid(15).constData(), &address) == 1)
                return address.s_addr;
        }
    }
    return 0;
}

// An IPv6 address beyond its link (global, unique local): the adapter is
// configured for IPv6, as one with an IPv4 address is for IPv4. Every
// adapter that is up has a link-local one.
bool HasRoutableIpv6(const std::vector<Address6Record>& addresses, int index)
{
    return std::any_of(addresses.begin(), addresses.end(), [index](const Address6Record& address) {
        return address.index == index && address.scope != RT_SCOPE_LINK && address.scope != RT_SCOPE_HOST;
    });
}

struct Adapter
{
    MIB_IFROW row;
    QByteArray name;
    QList<ListEntry> addresses;
    QList<ListEntry> gateways;
    bool dhcp = false;
    std::uint32_t dhcpServer = 0;
    std::time_t leaseObtained = 0;
    std::time_t leaseExpires = 0;
};

int ReadAdapters(std::vector<Adapter>& adapters)
{
    std::vector<LinkRecord> links;
    std::vector<AddressRecord> addresses;
    std::vector<RouteRecord> routes;
    if (int error = KernelTables::Links(links); error || (error = KernelTables::Addresses(addresses))
                                                || (error = KernelTables::Routes(routes)))
        return error;
    std::sort(links.begin(), links.end(), [](const LinkRecord& a, const LinkRecord& b) { return a.index < b.index; });
    // Without IPv6 (switched off, or unreadable) adapters are those of IPv4.
    std::vector<Address6Record> addresses6;
    if (KernelTables::Addresses6(addresses6) != 0)
        addresses6.clear();

    timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const std::time_t now = std::time(nullptr);

    for (const LinkRecord& link : links) {
        if (link.hardwareType == ARPHRD_LOOPBACK)
            continue;
        Adapter adapter;
        for (const AddressRecord& address : addresses) {
            if (address.index != link.index)
                continue;
            adapter.addresses.append({address.local, Mask(address.prefixLength), DWORD(adapter.addresses.size())});
            // A leased address carries a lifetime; a configured one lasts for ever.
            if (!(address.flags & IFA_F_PERMANENT) && address.validLifetime != kForever && !adapter.dhcp) {
                adapter.dhcp = true;
                const std::time_t sinceUpdate = boot.tv_sec - std::time_t(address.updatedCentiseconds / 100);
                adapter.leaseObtained = now - sinceUpdate;
                adapter.leaseExpires = now + std::time_t(address.validLifetime);
            }
        }
        if (adapter.addresses.isEmpty() && !HasRoutableIpv6(addresses6, link.index))
            continue;
        for (const RouteRecord& route : routes) {
            if (route.outputIndex != link.index)
                continue;
            if (route.protocol == RTPROT_DHCP)
                adapter.dhcp = true;
            if (route.destinationLength == 0 && route.gateway)
                adapter.gateways.append({route.gateway, 0, 0});
        }
        adapter.row = LinuxInterfaces::Row(link);
        adapter.name = DeviceText::Escaped(link.name);
        adapter.dhcpServer = adapter.dhcp ? DhcpServer(link.index) : 0;
        adapters.push_back(std::move(adapter));
    }
    return 0;
}

} // namespace

DWORD LinuxAdapters::GetNetworkParams(FIXED_INFO* info, ULONG* size)
{
    if (!size)
        return EINVAL;
    const ResolvConf resolv = ResolvConf::Parse(SystemPaths::Read(QStringLiteral("/etc/resolv.conf")));
    QList<ListEntry> servers;
    for (std::uint32_t server : resolv.nameServers)
        servers.append({server, 0, 0});

    const ULONG needed = ULONG(sizeof(FIXED_INFO) + SpareCount(servers) * sizeof(IP_ADDR_STRING));
    if (!info || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memset(static_cast<void*>(info), 0, needed);
    char host[MAX_HOSTNAME_LEN + 4] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return DWORD(errno);
    CopyText(info->HostName, QByteArray(host));
    CopyText(info->DomainName, resolv.domain);
    auto* spare = reinterpret_cast<IP_ADDR_STRING*>(info + 1);
    FillList(info->DnsServerList, servers, spare);
    info->CurrentDnsServer = servers.isEmpty() ? nullptr : &info->DnsServerList;
    // No NetBIOS name server is configured: names are found by broadcast.
    info->NodeType = BROADCAST_NODETYPE;
    info->EnableRouting = SystemPaths::Read(QStringLiteral("/proc/sys/net/ipv4/ip_forward")).trimmed() == "1";
    info->EnableProxy = 0;
    // Whether host names go to DNS at all, as the name service switch says.
    const QByteArray nsswitch = SystemPaths::Read(QStringLiteral("/etc/nsswitch.conf"));
    for (const QByteArray& line : nsswitch.split('\n'))
        if (line.trimmed().startsWith("hosts:"))
            info->EnableDns = line.split('#').first().split(' ').contains("dns") ? 1 : 0;
    return NO_ERROR;
}

DWORD LinuxAdapters::GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size)
{
    if (!size)
        return EINVAL;
    const bool probe = info == nullptr;
    std::vector<Adapter> adapters;
    if (const int error = ProbedTable<std::vector<Adapter>>::Get(probe, adapters, &ReadAdapters))
        return DWORD(error);
    qsizetype spareCount = 0;
    for (const Adapter& adapter : adapters)
        spareCount += SpareCount(adapter.addresses) + SpareCount(adapter.gateways);
    // No adapter (only loopback) is an empty list of no bytes.
    const ULONG needed = ULONG(adapters.size() * sizeof(IP_ADAPTER_INFO) + spareCount * sizeof(IP_ADDR_STRING));
    if (probe || *size < needed) {
        *size = needed;
        if (probe)
            ProbedTable<std::vector<Adapter>>::Keep(std::move(adapters));
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memset(static_cast<void*>(info), 0, needed);
    auto* spare = reinterpret_cast<IP_ADDR_STRING*>(info + adapters.size());
    for (size_t i = 0; i < adapters.size(); ++i) {
        const Adapter& adapter = adapters[i];
        IP_ADAPTER_INFO& record = info[i];
        record.Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
        record.ComboIndex = adapter.row.dwIndex;
        CopyText(record.AdapterName, adapter.name);
        CopyText(record.Description,
                 QByteArray(reinterpret_cast<const char*>(adapter.row.bDescr), int(adapter.row.dwDescrLen)));
        record.AddressLength = std::min<UINT>(adapter.row.dwPhysAddrLen, MAX_ADAPTER_ADDRESS_LENGTH);
        std::memcpy(record.Address, adapter.row.bPhysAddr, record.AddressLength);
        record.Index = adapter.row.dwIndex;
        record.Type = adapter.row.dwType;
        record.DhcpEnabled = adapter.dhcp ? 1 : 0;
        record.CurrentIpAddress = nullptr;
        FillList(record.IpAddressList, adapter.addresses, spare);
        FillList(record.GatewayList, adapter.gateways, spare);
        if (adapter.dhcpServer)
            SetAddress(record.DhcpServer, adapter.dhcpServer, 0, 0);
        record.HaveWins = 0;
        record.LeaseObtained = adapter.leaseObtained;
        record.LeaseExpires = adapter.leaseExpires;
    }
    return NO_ERROR;
}
