#include "netstack/IpHelper.h"

#include "platform/LastError.h"
#include "platform/PlatformModules.h"
#include "util/ErrorReport.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr int kStatusStringBase = 51601;
constexpr int kUnknownStatusString = 51629;
constexpr int kServiceNamePortLimit = 4096;
constexpr char kRequestByte = 0x61;

// Socket error codes whose texts the string table holds.
constexpr int kHostNotFound = 11001;
constexpr int kTryAgain = 11002;
constexpr int kNoRecovery = 11003;
constexpr int kNoData = 11004;
constexpr int kNoBufferSpace = 10055;

int SocketErrorOf(int resolverError)
{
    switch (resolverError) {
    case EAI_NONAME: return kHostNotFound;
    case EAI_AGAIN: return kTryAgain;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return kNoData;
    case EAI_MEMORY: return kNoBufferSpace;
    default: return kNoRecovery;
    }
}

// The resolver's first address of `family` (AF_UNSPEC: of either).
int FirstAddress(IN6_ADDR& address, bool& ipv6, const QString& host, int family)
{
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const int error = getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &results);
    if (error != 0)
        return SocketErrorOf(error);
    ipv6 = results->ai_family == AF_INET6;
    address = IN6_ADDR{};
    if (ipv6)
        std::memcpy(address.u, &reinterpret_cast<const sockaddr_in6*>(results->ai_addr)->sin6_addr, 16);
    else
        std::memcpy(address.u, &reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr, 4);
    freeaddrinfo(results);
    return 0;
}

int StatusStringId(int status)
{
    if (status == 0)
        return kStatusStringBase;
    if (status == -1)
        return kStatusStringBase + 1;
    if (status >= 11001 && status <= 11022)
        return kStatusStringBase + 2 + (status - 11001);
    if (status == 11050)
        return 51626;
    if (status == 11255)
        return 51627;
    return kUnknownStatusString;
}

} // namespace

IpHelper::Winsock IpHelper::SystemWinsock()
{
    return Winsock{[] { return 0; }, [] { return 0; }, [] {}};
}

IpHelper& IpHelper::Instance()
{
    static IpHelper helper(PlatformModules::System(), SystemWinsock());
    return helper;
}

IpHelper::IpHelper(const PlatformModules& modules, Winsock winsock)
    : m_winsock(std::move(winsock))
{
    // In this order, stopping at the first missing module or entry point.
    if (!ModuleEntries::Bind(modules, m_ipHelper) || !ModuleEntries::Bind(modules, m_icmp))
        ShowErrorMessage(nullptr, int(LastError::Get()));
    // Optional: without them the pages show IPv4 only, and nobody is told.
    m_hasIpv6 = ModuleEntries::Bind(modules, m_ip6);
    m_hasIcmp6 = ModuleEntries::Bind(modules, m_icmp6);
    // The socket layer starts whatever became of the modules.
    m_winsockResult = m_winsock.startup();
    if (m_winsockResult != 0)
        ShowWinsockError(nullptr, m_winsock.lastError());
}

IpHelper::~IpHelper()
{
    m_winsock.cleanup();
}

int IpHelper::GetStartupStatus() const
{
    if (!ModuleEntries::IsComplete(m_ipHelper) || !ModuleEntries::IsComplete(m_icmp))
        return -1;
    return m_winsockResult != 0 ? -2 : 0;
}

DWORD IpHelper::GetNetworkParams(FIXED_INFO* info, ULONG* size) const
{
    return m_ipHelper.GetNetworkParams(info, size);
}

DWORD IpHelper::GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) const
{
    return m_ipHelper.GetAdaptersInfo(info, size);
}

DWORD IpHelper::GetIfTable(MIB_IFTABLE* table, ULONG* size, BOOL order) const
{
    return m_ipHelper.GetIfTable(table, size, order);
}

DWORD IpHelper::GetIfTable2(MIB_IF_TABLE2** table) const
{
    return m_ipHelper.GetIfTable2(table);
}

void IpHelper::FreeMibTable(void* memory) const
{
    m_ipHelper.FreeMibTable(memory);
}

DWORD IpHelper::GetIpAddrTable(MIB_IPADDRTABLE* table, ULONG* size, BOOL order) const
{
    return m_ipHelper.GetIpAddrTable(table, size, order);
}

DWORD IpHelper::GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL order) const
{
    return m_ipHelper.GetIpForwardTable(table, size, order);
}

DWORD IpHelper::GetIpNetTable(MIB_IPNETTABLE* table, ULONG* size, BOOL order) const
{
    return m_ipHelper.GetIpNetTable(table, size, order);
}

DWORD IpHelper::GetTcpTable(MIB_TCPTABLE* table, ULONG* size, BOOL order) const
{
    return m_ipHelper.GetTcpTable(table, size, order);
}

DWORD IpHelper::SetTcpEntry(MIB_TCPROW* row) const
{
    return m_ipHelper.SetTcpEntry(row);
}

DWORD IpHelper::GetUdpTable(MIB_UDPTABLE* table, ULONG* size, BOOL order) const
{
    return m_ipHelper.GetUdpTable(table, size, order);
}

DWORD IpHelper::GetIpStatistics(MIB_IPSTATS* stats) const
{
    return m_ipHelper.GetIpStatistics(stats);
}

DWORD IpHelper::GetIcmpStatistics(MIB_ICMP* stats) const
{
    return m_ipHelper.GetIcmpStatistics(stats);
}

DWORD IpHelper::GetTcpStatistics(MIB_TCPSTATS* stats) const
{
    return m_ipHelper.GetTcpStatistics(stats);
}

DWORD IpHelper::GetUdpStatistics(MIB_UDPSTATS* stats) const
{
    return m_ipHelper.GetUdpStatistics(stats);
}

DWORD IpHelper::GetTcp6Table(MIB_TCP6TABLE* table, ULONG* size, BOOL order) const
{
    return m_hasIpv6 ? m_ip6.GetTcp6Table(table, size, order) : ERROR_NOT_SUPPORTED;
}

DWORD IpHelper::SetTcp6Entry(MIB_TCP6ROW* row) const
{
    return m_hasIpv6 ? m_ip6.SetTcp6Entry(row) : ERROR_NOT_SUPPORTED;
}

DWORD IpHelper::GetUdp6Table(MIB_UDP6TABLE* table, ULONG* size, BOOL order) const
{
    return m_hasIpv6 ? m_ip6.GetUdp6Table(table, size, order) : ERROR_NOT_SUPPORTED;
}

DWORD IpHelper::GetIpAddr6Table(MIB_IPADDR6TABLE* table, ULONG* size, BOOL order) const
{
    return m_hasIpv6 ? m_ip6.GetIpAddr6Table(table, size, order) : ERROR_NOT_SUPPORTED;
}

DWORD IpHelper::GetIpForward6Table(MIB_IPFORWARD6TABLE* table, ULONG* size, BOOL order) const
{
    return m_hasIpv6 ? m_ip6.GetIpForward6Table(table, size, order) : ERROR_NOT_SUPPORTED;
}

DWORD IpHelper::GetIpNet6Table(MIB_IPNET6TABLE* table, ULONG* size, BOOL order) const
{
    return m_hasIpv6 ? m_ip6.GetIpNet6Table(table, size, order) : ERROR_NOT_SUPPORTED;
}

DWORD IpHelper::GetIp6Statistics(MIB_IPSTATS* stats) const
{
    return m_hasIpv6 ? m_ip6.GetIp6Statistics(stats) : ERROR_NOT_SUPPORTED;
}

DWORD IpHelper::GetIcmp6Statistics(MIB_ICMP6* stats) const
{
    return m_hasIpv6 ? m_ip6.GetIcmp6Statistics(stats) : ERROR_NOT_SUPPORTED;
}

int IpHelper::ResolveAddress(QString& text, DWORD address) const
{
    if (!CanResolve())
        return 0;
    text = ReverseName(address);
    if (!text.isEmpty())
        return 1;
    text = FormatIpAddress(address);
    return 0;
}

QString IpHelper::ReverseName(DWORD address)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = address;
    std::array<char, NI_MAXHOST> host{};
    // NI_NAMEREQD: without it a failed lookup gives EAI_AGAIN, not a number.
    if (getnameinfo(reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress, host.data(),
                    socklen_t(host.size()), nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return QString::fromLocal8Bit(host.data());
}

QString IpHelper::ReverseName(const IN6_ADDR& address)
{
    sockaddr_in6 socketAddress{};
    socketAddress.sin6_family = AF_INET6;
    std::memcpy(&socketAddress.sin6_addr, address.u, sizeof address.u);
    std::array<char, NI_MAXHOST> host{};
    if (getnameinfo(reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress, host.data(),
                    socklen_t(host.size()), nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return QString::fromLocal8Bit(host.data());
}

int IpHelper::ResolveHostName(DWORD& address, const QString& host) const
{
    if (m_winsockResult != 0)
        return 0;
    IN6_ADDR first{};
    bool ipv6 = false;
    const int error = FirstAddress(first, ipv6, host, AF_INET);
    if (error == 0)
        std::memcpy(&address, first.u, 4);
    return error;
}

int IpHelper::ResolveHostName(IN6_ADDR& address, bool& ipv6, const QString& host) const
{
    return m_winsockResult != 0 ? 0 : FirstAddress(address, ipv6, host, AF_UNSPEC);
}

int IpHelper::FormatPort(QString& text, DWORD port, const char* protocol) const
{
    if (m_winsockResult != 0)
        return 0;
    const int hostPort = ntohs(std::uint16_t(port));
    if (hostPort > 0 && hostPort < kServiceNamePortLimit) {
        // The database names its protocols in lower case.
        const QByteArray protocolName = QByteArray(protocol).toLower();
        servent entry;
        servent* found = nullptr;
        std::array<char, 1024> buffer;
        if (getservbyport_r(int(std::uint16_t(port)), protocolName.constData(), &entry, buffer.data(),
                            buffer.size(), &found) == 0 && found) {
            text = QString::fromLatin1(found->s_name);
            return 1;
        }
    }
    text = QString::number(hostPort);
    return 1;
}

DWORD IpHelper::EchoRequest(IPAddr destination, void* reply, DWORD timeout, DWORD size,
                            IP_OPTION_INFORMATION* options) const
{
    const HANDLE handle = m_icmp.IcmpCreateFile();
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = LastError::Get();
        ShowErrorMessage(nullptr, int(error));
        return error;
    }
    static_cast<ICMP_ECHO_REPLY*>(reply)->RoundTripTime = 0xFFFFFFFF;
    const WORD dataSize = WORD(size & 0xFFFF);
    std::vector<char> data(dataSize, kRequestByte);
    const DWORD count = m_icmp.IcmpSendEcho(handle, destination, data.data(), dataSize, options, reply,
                                            dataSize + DWORD(sizeof(ICMP_ECHO_REPLY)), timeout);
    m_icmp.IcmpCloseHandle(handle);
    return count;
}

DWORD IpHelper::Echo6Request(const IN6_ADDR& destination, ULONG scopeId, void* reply, DWORD timeout, DWORD size,
                             IP_OPTION_INFORMATION* options) const
{
    // Closed through the IPv4 table: without it nothing is opened.
    const bool usable = m_hasIcmp6 && m_icmp.IcmpCloseHandle;
    const HANDLE handle = usable ? m_icmp6.Icmp6CreateFile() : INVALID_HANDLE_VALUE;
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = usable ? LastError::Get() : DWORD(EAFNOSUPPORT);
        ShowErrorMessage(nullptr, int(error));
        return error;
    }
    static_cast<ICMPV6_ECHO_REPLY*>(reply)->RoundTripTime = 0xFFFFFFFF;
    const WORD dataSize = WORD(size & 0xFFFF);
    std::vector<char> data(dataSize, kRequestByte);
    const DWORD count = m_icmp6.Icmp6SendEcho(handle, &destination, scopeId, data.data(), dataSize, options, reply,
                                              dataSize + DWORD(sizeof(ICMPV6_ECHO_REPLY)), timeout);
    m_icmp.IcmpCloseHandle(handle);
    return count;
}

void IpHelper::StatusText(QString& text, int status)
{
    text = LoadString(StatusStringId(status));
}
