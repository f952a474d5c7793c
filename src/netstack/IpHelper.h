#pragma once

#include "platform/IcmpApi.h"
#include "platform/IpHelperApi.h"

#include <QString>

#include <functional>

class PlatformModules;

// The program's one gateway to the TCP/IP stack: binds the IP helper and
// ICMP echo modules by name, starts the socket layer, and offers the table
// reads, name and service resolution, one echo request and the status texts.
// After construction nothing in it changes, so every thread may call it.
class IpHelper
{
public:
    // The socket layer's start-up and clean-up; start-up returns 0 or an
    // error, and `lastError` the code to report for it.
    struct Winsock
    {
        std::function<int()> startup;
        std::function<int()> lastError;
        std::function<void()> cleanup;
    };
    // Sockets need no start-up on Linux: it always succeeds.
    static Winsock SystemWinsock();

    // The process's object, bound to the system's modules. main() calls it
    // before it creates the application object.
    static IpHelper& Instance();

    // Binds and starts everything; problems are reported (one error box)
    // and recorded, never thrown.
    IpHelper(const PlatformModules& modules, Winsock winsock);
    ~IpHelper();
    IpHelper(const IpHelper&) = delete;
    IpHelper& operator=(const IpHelper&) = delete;

    // 0 ready, -1 a module or entry point is missing, -2 the socket layer
    // did not start.
    int GetStartupStatus() const;

    DWORD GetNetworkParams(FIXED_INFO* info, ULONG* size) const;
    DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) const;
    DWORD GetIfTable(MIB_IFTABLE* table, ULONG* size, BOOL order) const;
    // The interfaces' 64-bit counters in a table the module allocates;
    // FreeMibTable frees it.
    DWORD GetIfTable2(MIB_IF_TABLE2** table) const;
    void FreeMibTable(void* memory) const;
    DWORD GetIpAddrTable(MIB_IPADDRTABLE* table, ULONG* size, BOOL order) const;
    DWORD GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL order) const;
    DWORD GetIpNetTable(MIB_IPNETTABLE* table, ULONG* size, BOOL order) const;
    DWORD GetTcpTable(MIB_TCPTABLE* table, ULONG* size, BOOL order) const;
    DWORD SetTcpEntry(MIB_TCPROW* row) const;
    DWORD GetUdpTable(MIB_UDPTABLE* table, ULONG* size, BOOL order) const;
    DWORD GetIpStatistics(MIB_IPSTATS* stats) const;
    DWORD GetIcmpStatistics(MIB_ICMP* stats) const;
    DWORD GetTcpStatistics(MIB_TCPSTATS* stats) const;
    DWORD GetUdpStatistics(MIB_UDPSTATS* stats) const;

    // The IPv6 tables; ERROR_NOT_SUPPORTED when the module lacks them.
    DWORD GetTcp6Table(MIB_TCP6TABLE* table, ULONG* size, BOOL order) const;
    DWORD SetTcp6Entry(MIB_TCP6ROW* row) const;
    DWORD GetUdp6Table(MIB_UDP6TABLE* table, ULONG* size, BOOL order) const;
    DWORD GetIpAddr6Table(MIB_IPADDR6TABLE* table, ULONG* size, BOOL order) const;
    DWORD GetIpForward6Table(MIB_IPFORWARD6TABLE* table, ULONG* size, BOOL order) const;
    DWORD GetIpNet6Table(MIB_IPNET6TABLE* table, ULONG* size, BOOL order) const;
    DWORD GetIp6Statistics(MIB_IPSTATS* stats) const;
    DWORD GetIcmp6Statistics(MIB_ICMP6* stats) const;
    bool HasIpv6() const { return m_hasIpv6; }

    // 1 and the host name, or 0 and the dotted address when none is found;
    // 0 without touching `text` when the socket layer did not start.
    int ResolveAddress(QString& text, DWORD address) const;
    // The look-up behind ResolveAddress: the host name, or an empty text.
    // It needs no object, so a look-up thread may outlive the one it came
    // from; `CanResolve` says whether the socket layer allows it.
    static QString ReverseName(DWORD address);
    static QString ReverseName(const IN6_ADDR& address);
    bool CanResolve() const { return m_winsockResult == 0; }
    // 0 and the first IPv4 address of `host`, or the socket error code
    // (11001 host not found, 11002 try again, ...).
    int ResolveHostName(DWORD& address, const QString& host) const;
    // The same for the first address of either family, in the resolver's
    // order (an IPv4 one has `ipv6` false and its address in u[0..3]).
    int ResolveHostName(IN6_ADDR& address, bool& ipv6, const QString& host) const;
    // The service name of a port below 4096 for "TCP" or "UDP", else the
    // number. Returns 1 (0 when the socket layer did not start).
    int FormatPort(QString& text, DWORD port, const char* protocol) const;

    // One echo request with `size` bytes (taken modulo 65536) of 0x61 on a
    // handle of its own. `reply` must hold 28 + size bytes; its round-trip
    // time is preset to 0xFFFFFFFF. Returns the reply count, or the error
    // code (also reported) when no handle can be opened.
    DWORD EchoRequest(IPAddr destination, void* reply, DWORD timeout, DWORD size,
                      IP_OPTION_INFORMATION* options) const;
    // The same over IPv6 (`reply` holds an ICMPV6_ECHO_REPLY and the data);
    // EAFNOSUPPORT, reported, when the module has no IPv6 echo.
    DWORD Echo6Request(const IN6_ADDR& destination, ULONG scopeId, void* reply, DWORD timeout, DWORD size,
                       IP_OPTION_INFORMATION* options) const;
    // The text of an IP_STATUS value.
    static void StatusText(QString& text, int status);

private:
    Winsock m_winsock;
    IpHelperEntries m_ipHelper;
    IcmpEntries m_icmp;
    Icmp6Entries m_icmp6;
    bool m_hasIcmp6 = false;
    Ip6HelperEntries m_ip6;
    bool m_hasIpv6 = false;
    int m_winsockResult = 0;
};
