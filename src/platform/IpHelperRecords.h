#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// The records the IP helper module exchanges with its callers, laid out as
// the pages expect them. Addresses and ports are in network byte order; a
// port sits in the low 16 bits of its 32-bit field.

using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using IPAddr = std::uint32_t;
using ULONG64 = std::uint64_t;
using NET_IFINDEX = ULONG;

#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

// Result codes of the size-probe protocol. Every other failure is returned
// as the errno value that caused it, so the error report shows its text.
constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
// The LAN-manager and network-provider modules: more data than the caller's
// buffer holds.
constexpr DWORD ERROR_MORE_DATA = 234;

constexpr int MAX_INTERFACE_NAME_LEN = 256;
constexpr int MAXLEN_IFDESCR = 256;
constexpr int MAXLEN_PHYSADDR = 8;
constexpr int MAX_HOSTNAME_LEN = 128;
constexpr int MAX_DOMAIN_NAME_LEN = 128;
constexpr int MAX_SCOPE_ID_LEN = 256;
constexpr int MAX_ADAPTER_NAME_LENGTH = 256;
constexpr int MAX_ADAPTER_DESCRIPTION_LENGTH = 128;
constexpr int MAX_ADAPTER_ADDRESS_LENGTH = 8;
constexpr int MAX_ADAPTER_NAME = 128;

struct MIB_IFROW
{
    char16_t wszName[MAX_INTERFACE_NAME_LEN];
    DWORD dwIndex;
    DWORD dwType;
    DWORD dwMtu;
    DWORD dwSpeed;
    DWORD dwPhysAddrLen;
    BYTE bPhysAddr[MAXLEN_PHYSADDR];
    DWORD dwAdminStatus;
    DWORD dwOperStatus;
    DWORD dwLastChange;
    DWORD dwInOctets;
    DWORD dwInUcastPkts;
    DWORD dwInNUcastPkts;
    DWORD dwInDiscards;
    DWORD dwInErrors;
    DWORD dwInUnknownProtos;
    DWORD dwOutOctets;
    DWORD dwOutUcastPkts;
    DWORD dwOutNUcastPkts;
    DWORD dwOutDiscards;
    DWORD dwOutErrors;
    DWORD dwOutQLen;
    DWORD dwDescrLen;
    BYTE bDescr[MAXLEN_IFDESCR];
};

struct MIB_IFTABLE
{
    DWORD dwNumEntries;
    MIB_IFROW table[1];
};

// An interface's 64-bit counters: only those this module fills.
struct MIB_IF_ROW2
{
    NET_IFINDEX InterfaceIndex;
    ULONG64 InOctets;
    ULONG64 OutOctets;
};

struct MIB_IF_TABLE2
{
    ULONG NumEntries;
    MIB_IF_ROW2 Table[1];
};

// wType bits.
constexpr std::uint16_t MIB_IPADDR_PRIMARY = 0x0001;
constexpr std::uint16_t MIB_IPADDR_DYNAMIC = 0x0004;

struct MIB_IPADDRROW
{
    DWORD dwAddr;
    DWORD dwIndex;
    DWORD dwMask;
    DWORD dwBCastAddr;
    DWORD dwReasmSize;
    std::uint16_t unused1;
    std::uint16_t wType;
};

struct MIB_IPADDRTABLE
{
    DWORD dwNumEntries;
    MIB_IPADDRROW table[1];
};

struct MIB_IPFORWARDROW
{
    DWORD dwForwardDest;
    DWORD dwForwardMask;
    DWORD dwForwardPolicy;
    DWORD dwForwardNextHop;
    DWORD dwForwardIfIndex;
    DWORD dwForwardType;
    DWORD dwForwardProto;
    DWORD dwForwardAge;
    DWORD dwForwardNextHopAS;
    DWORD dwForwardMetric1;
    DWORD dwForwardMetric2;
    DWORD dwForwardMetric3;
    DWORD dwForwardMetric4;
    DWORD dwForwardMetric5;
};

struct MIB_IPFORWARDTABLE
{
    DWORD dwNumEntries;
    MIB_IPFORWARDROW table[1];
};

struct MIB_IPNETROW
{
    DWORD dwIndex;
    DWORD dwPhysAddrLen;
    BYTE bPhysAddr[MAXLEN_PHYSADDR];
    DWORD dwAddr;
    DWORD dwType;
};

struct MIB_IPNETTABLE
{
    DWORD dwNumEntries;
    MIB_IPNETROW table[1];
};

constexpr DWORD MIB_TCP_STATE_CLOSED = 1;
constexpr DWORD MIB_TCP_STATE_LISTEN = 2;
constexpr DWORD MIB_TCP_STATE_SYN_SENT = 3;
constexpr DWORD MIB_TCP_STATE_SYN_RCVD = 4;
constexpr DWORD MIB_TCP_STATE_ESTAB = 5;
constexpr DWORD MIB_TCP_STATE_FIN_WAIT1 = 6;
constexpr DWORD MIB_TCP_STATE_FIN_WAIT2 = 7;
constexpr DWORD MIB_TCP_STATE_CLOSE_WAIT = 8;
constexpr DWORD MIB_TCP_STATE_CLOSING = 9;
constexpr DWORD MIB_TCP_STATE_LAST_ACK = 10;
constexpr DWORD MIB_TCP_STATE_TIME_WAIT = 11;
constexpr DWORD MIB_TCP_STATE_DELETE_TCB = 12;

struct MIB_TCPROW
{
    DWORD dwState;
    DWORD dwLocalAddr;
    DWORD dwLocalPort;
    DWORD dwRemoteAddr;
    DWORD dwRemotePort;
};

struct MIB_TCPTABLE
{
    DWORD dwNumEntries;
    MIB_TCPROW table[1];
};

struct MIB_UDPROW
{
    DWORD dwLocalAddr;
    DWORD dwLocalPort;
};

struct MIB_UDPTABLE
{
    DWORD dwNumEntries;
    MIB_UDPROW table[1];
};

// IPv6 forms of the tables, beside the IPv4 ones. An address is its 16
// bytes in network order; a scope id is the interface index of a link-scope
// endpoint (0 when the socket names none).
struct IN6_ADDR
{
    BYTE u[16];
};

struct MIB_TCP6ROW
{
    DWORD State;
    IN6_ADDR LocalAddr;
    DWORD dwLocalScopeId;
    DWORD dwLocalPort;
    IN6_ADDR RemoteAddr;
    DWORD dwRemoteScopeId;
    DWORD dwRemotePort;
};

struct MIB_TCP6TABLE
{
    DWORD dwNumEntries;
    MIB_TCP6ROW table[1];
};

struct MIB_UDP6ROW
{
    IN6_ADDR dwLocalAddr;
    DWORD dwLocalScopeId;
    DWORD dwLocalPort;
};

struct MIB_UDP6TABLE
{
    DWORD dwNumEntries;
    MIB_UDP6ROW table[1];
};

struct MIB_IPADDR6ROW
{
    IN6_ADDR Address;
    DWORD dwIndex;
    DWORD dwPrefixLength;
    DWORD dwReasmSize;
    DWORD dwFlags; // IFA_F_*
};

struct MIB_IPADDR6TABLE
{
    DWORD dwNumEntries;
    MIB_IPADDR6ROW table[1];
};

struct MIB_IPFORWARD6ROW
{
    IN6_ADDR Destination;
    DWORD dwPrefixLength;
    IN6_ADDR NextHop; // all zero: the destination is on the link
    DWORD dwIfIndex;
    DWORD dwType;  // as dwForwardType
    DWORD dwProto; // as dwForwardProto
    DWORD dwAge;
    DWORD dwMetric1;
    DWORD dwMetric2;
    DWORD dwMetric3;
    DWORD dwMetric4;
    DWORD dwMetric5;
};

struct MIB_IPFORWARD6TABLE
{
    DWORD dwNumEntries;
    MIB_IPFORWARD6ROW table[1];
};

struct MIB_IPNET6ROW
{
    DWORD dwIndex;
    DWORD dwPhysAddrLen;
    BYTE bPhysAddr[MAXLEN_PHYSADDR];
    IN6_ADDR Address;
    DWORD dwType; // as MIB_IPNETROW's
};

struct MIB_IPNET6TABLE
{
    DWORD dwNumEntries;
    MIB_IPNET6ROW table[1];
};

struct MIB_IPSTATS
{
    DWORD dwForwarding;
    DWORD dwDefaultTTL;
    DWORD dwInReceives;
    DWORD dwInHdrErrors;
    DWORD dwInAddrErrors;
    DWORD dwForwDatagrams;
    DWORD dwInUnknownProtos;
    DWORD dwInDiscards;
    DWORD dwInDelivers;
    DWORD dwOutRequests;
    DWORD dwRoutingDiscards;
    DWORD dwOutDiscards;
    DWORD dwOutNoRoutes;
    DWORD dwReasmTimeout;
    DWORD dwReasmReqds;
    DWORD dwReasmOks;
    DWORD dwReasmFails;
    DWORD dwFragOks;
    DWORD dwFragFails;
    DWORD dwFragCreates;
    DWORD dwNumIf;
    DWORD dwNumAddr;
    DWORD dwNumRoutes;
};

struct MIBICMPSTATS
{
    DWORD dwMsgs;
    DWORD dwErrors;
    DWORD dwDestUnreachs;
    DWORD dwTimeExcds;
    DWORD dwParmProbs;
    DWORD dwSrcQuenchs;
    DWORD dwRedirects;
    DWORD dwEchos;
    DWORD dwEchoReps;
    DWORD dwTimestamps;
    DWORD dwTimestampReps;
    DWORD dwAddrMasks;
    DWORD dwAddrMaskReps;
};

struct MIBICMPINFO
{
    MIBICMPSTATS icmpInStats;
    MIBICMPSTATS icmpOutStats;
};

struct MIB_ICMP
{
    MIBICMPINFO stats;
};

// The ICMPv6 messages, counted one way: the ICMP ones that IPv6 kept and
// those of neighbour discovery and multicast listener discovery.
struct MIBICMP6STATS
{
    DWORD dwMsgs;
    DWORD dwErrors;
    DWORD dwDestUnreachs;
    DWORD dwPktTooBigs;
    DWORD dwTimeExcds;
    DWORD dwParmProbs;
    DWORD dwEchos;
    DWORD dwEchoReps;
    DWORD dwGroupMembQueries;
    DWORD dwGroupMembResponses;
    DWORD dwGroupMembReductions;
    DWORD dwRouterSolicits;
    DWORD dwRouterAdverts;
    DWORD dwNeighborSolicits;
    DWORD dwNeighborAdverts;
    DWORD dwRedirects;
    DWORD dwMldv2Reports;
};

struct MIB_ICMP6
{
    MIBICMP6STATS icmpInStats;
    MIBICMP6STATS icmpOutStats;
};

struct MIB_TCPSTATS
{
    DWORD dwRtoAlgorithm;
    DWORD dwRtoMin;
    DWORD dwRtoMax;
    DWORD dwMaxConn;
    DWORD dwActiveOpens;
    DWORD dwPassiveOpens;
    DWORD dwAttemptFails;
    DWORD dwEstabResets;
    DWORD dwCurrEstab;
    DWORD dwInSegs;
    DWORD dwOutSegs;
    DWORD dwRetransSegs;
    DWORD dwInErrs;
    DWORD dwOutRsts;
    DWORD dwNumConns;
};

struct MIB_UDPSTATS
{
    DWORD dwInDatagrams;
    DWORD dwNoPorts;
    DWORD dwInErrors;
    DWORD dwOutDatagrams;
    DWORD dwNumAddrs;
};

// Text addresses ("192.168.0.1"), chained inside the caller's buffer.
struct IP_ADDRESS_STRING
{
    char String[16];
};
using IP_MASK_STRING = IP_ADDRESS_STRING;

struct IP_ADDR_STRING
{
    IP_ADDR_STRING* Next;
    IP_ADDRESS_STRING IpAddress;
    IP_MASK_STRING IpMask;
    DWORD Context;
};

constexpr UINT BROADCAST_NODETYPE = 1;
constexpr UINT PEER_TO_PEER_NODETYPE = 2;
constexpr UINT MIXED_NODETYPE = 4;
constexpr UINT HYBRID_NODETYPE = 8;

struct FIXED_INFO
{
    char HostName[MAX_HOSTNAME_LEN + 4];
    char DomainName[MAX_DOMAIN_NAME_LEN + 4];
    IP_ADDR_STRING* CurrentDnsServer;
    IP_ADDR_STRING DnsServerList;
    UINT NodeType;
    char ScopeId[MAX_SCOPE_ID_LEN + 4];
    UINT EnableRouting;
    UINT EnableProxy;
    UINT EnableDns;
};

struct IP_ADAPTER_INFO
{
    IP_ADAPTER_INFO* Next;
    DWORD ComboIndex;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
    UINT AddressLength;
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
    DWORD Index;
    UINT Type;
    UINT DhcpEnabled;
    IP_ADDR_STRING* CurrentIpAddress;
    IP_ADDR_STRING IpAddressList;
    IP_ADDR_STRING GatewayList;
    IP_ADDR_STRING DhcpServer;
    BOOL HaveWins;
    IP_ADDR_STRING PrimaryWinsServer;
    IP_ADDR_STRING SecondaryWinsServer;
    std::time_t LeaseObtained;
    std::time_t LeaseExpires;
};

struct IP_ADAPTER_INDEX_MAP
{
    ULONG Index;
    char16_t Name[MAX_ADAPTER_NAME];
};

struct IP_INTERFACE_INFO
{
    std::int32_t NumAdapters;
    IP_ADAPTER_INDEX_MAP Adapter[1];
};

// Bytes a table with `rows` entries needs (the header plus the rows).
template <typename Table>
constexpr ULONG TableSize(std::size_t rows)
{
    return ULONG(offsetof(Table, table) + rows * sizeof(Table::table[0]));
}

// The entries a size probe's answer `size` stands for.
template <typename Table>
constexpr std::size_t TableEntries(ULONG size)
{
    return size < offsetof(Table, table) ? 0 : (size - offsetof(Table, table)) / sizeof(Table::table[0]);
}
