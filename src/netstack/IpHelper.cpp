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
    if (!Bind(modules))
        ShowErrorMessage(nullptr, int(LastError::Get()));
    // The socket layer starts whatever became of the modules.
    m_winsockResult = m_winsock.startup();
    if (m_winsockResult != 0)
        ShowWinsockError(nullptr, m_winsock.lastError());
}

IpHelper::~IpHelper()
{
    m_winsock.cleanup();
    // The modules are registered for the process's life: forgetting the
    // handles is all that unloading them takes.
    m_ipHelperModule = nullptr;
    m_icmpModule = nullptr;
}

bool IpHelper::Bind(const PlatformModules& modules)
{
    // In this order, stopping at the first missing module or entry point.
    m_ipHelperModule = modules.LoadModule(IpHelperApi::kModuleName);
    if (!m_ipHelperModule)
        return false;
    const PlatformModule* module = m_ipHelperModule;
    auto bind = [&](auto& target, const char* name) {
        target = modules.GetProc<std::remove_reference_t<decltype(target)>>(module, name);
        return target != nullptr;
    };
    if (!(bind(m_getNetworkParams, "GetNetworkParams") && bind(m_getIfEntry, "GetIfEntry")
          && bind(m_getIfTable, "GetIfTable") && bind(m_getInterfaceInfo, "GetInterfaceInfo")
          && bind(m_getNumberOfInterfaces, "GetNumberOfInterfaces") && bind(m_getAdaptersInfo, "GetAdaptersInfo")
          && bind(m_getIpAddrTable, "GetIpAddrTable") && bind(m_getIpForwardTable, "GetIpForwardTable")
          && bind(m_getIpStatistics, "GetIpStatistics") && bind(m_getIcmpStatistics, "GetIcmpStatistics")
          && bind(m_getTcpStatistics, "GetTcpStatistics") && bind(m_getUdpStatistics, "GetUdpStatistics")
          && bind(m_getTcpTable, "GetTcpTable") && bind(m_setTcpEntry, "SetTcpEntry")
          && bind(m_getUdpTable, "GetUdpTable") && bind(m_getIpNetTable, "GetIpNetTable")))
        return false;

    m_icmpModule = modules.LoadModule(IcmpApi::kModuleName);
    if (!m_icmpModule)
        return false;
    module = m_icmpModule;
    return bind(m_icmpCreateFile, "IcmpCreateFile") && bind(m_icmpCloseHandle, "IcmpCloseHandle")
        && bind(m_icmpSendEcho, "IcmpSendEcho");
}

int IpHelper::GetStartupStatus() const
{
    const bool complete = m_ipHelperModule && m_icmpModule && m_getNetworkParams && m_getIfEntry && m_getIfTable
        && m_getInterfaceInfo && m_getNumberOfInterfaces && m_getAdaptersInfo && m_getIpAddrTable
        && m_getIpForwardTable && m_getIpStatistics && m_getIcmpStatistics && m_getTcpStatistics
        && m_getUdpStatistics && m_getTcpTable && m_setTcpEntry && m_getUdpTable && m_getIpNetTable
        && m_icmpCreateFile && m_icmpCloseHandle && m_icmpSendEcho;
    if (!complete)
        return -1;
    return m_winsockResult != 0 ? -2 : 0;
}

DWORD IpHelper::GetNetworkParams(FIXED_INFO* info, ULONG* size) const
{
    return m_getNetworkParams(info, size);
}

DWORD IpHelper::GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) const
{
    return m_getAdaptersInfo(info, size);
}

DWORD IpHelper::GetIfTable(MIB_IFTABLE* table, ULONG* size, BOOL order) const
{
    return m_getIfTable(table, size, order);
}

DWORD IpHelper::GetIpAddrTable(MIB_IPADDRTABLE* table, ULONG* size, BOOL order) const
{
    return m_getIpAddrTable(table, size, order);
}

DWORD IpHelper::GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL order) const
{
    return m_getIpForwardTable(table, size, order);
}

DWORD IpHelper::GetIpNetTable(MIB_IPNETTABLE* table, ULONG* size, BOOL order) const
{
    return m_getIpNetTable(table, size, order);
}

DWORD IpHelper::GetTcpTable(MIB_TCPTABLE* table, ULONG* size, BOOL order) const
{
    return m_getTcpTable(table, size, order);
}

DWORD IpHelper::SetTcpEntry(MIB_TCPROW* row) const
{
    return m_setTcpEntry(row);
}

DWORD IpHelper::GetUdpTable(MIB_UDPTABLE* table, ULONG* size, BOOL order) const
{
    return m_getUdpTable(table, size, order);
}

DWORD IpHelper::GetIpStatistics(MIB_IPSTATS* stats) const
{
    return m_getIpStatistics(stats);
}

DWORD IpHelper::GetIcmpStatistics(MIB_ICMP* stats) const
{
    return m_getIcmpStatistics(stats);
}

DWORD IpHelper::GetTcpStatistics(MIB_TCPSTATS* stats) const
{
    return m_getTcpStatistics(stats);
}

DWORD IpHelper::GetUdpStatistics(MIB_UDPSTATS* stats) const
{
    return m_getUdpStatistics(stats);
}

int IpHelper::ResolveAddress(QString& text, DWORD address) const
{
    if (m_winsockResult != 0)
        return 0;
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = address;
    std::array<char, NI_MAXHOST> host{};
    // NI_NAMEREQD: without it a failed lookup gives EAI_AGAIN, not a number.
    if (getnameinfo(reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress, host.data(),
                    socklen_t(host.size()), nullptr, 0, NI_NAMEREQD) == 0) {
        text = QString::fromLocal8Bit(host.data());
        return 1;
    }
    text = FormatIpAddress(address);
    return 0;
}

int IpHelper::ResolveHostName(DWORD& address, const QString& host) const
{
    if (m_winsockResult != 0)
        return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const int error = getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &results);
    if (error != 0)
        return SocketErrorOf(error);
    address = reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(results);
    return 0;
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
    const HANDLE handle = m_icmpCreateFile();
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = LastError::Get();
        ShowErrorMessage(nullptr, int(error));
        return error;
    }
    static_cast<ICMP_ECHO_REPLY*>(reply)->RoundTripTime = 0xFFFFFFFF;
    const WORD dataSize = WORD(size & 0xFFFF);
    std::vector<char> data(dataSize, kRequestByte);
    const DWORD count = m_icmpSendEcho(handle, destination, data.data(), dataSize, options, reply,
                                       dataSize + DWORD(sizeof(ICMP_ECHO_REPLY)), timeout);
    m_icmpCloseHandle(handle);
    return count;
}

void IpHelper::StatusText(QString& text, int status)
{
    text = LoadString(StatusStringId(status));
}
