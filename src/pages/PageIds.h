#pragma once

#include <array>

// The view's page numbers; each page reports its own in WM_PAGE_DONE.
inline constexpr int kPageHost = 1;
inline constexpr int kPageAdapters = 2;
inline constexpr int kPageInterfaces = 3;
inline constexpr int kPageIpConfig = 4;
inline constexpr int kPageAddressTable = 5;
inline constexpr int kPageRouteTable = 6;
inline constexpr int kPageTcpConfig = 7;
inline constexpr int kPageInterfaceStats = 8;
inline constexpr int kPageIpStats = 9;
inline constexpr int kPageIcmpStats = 10;
inline constexpr int kPageTcpStats = 11;
inline constexpr int kPageUdpStats = 12;
inline constexpr int kPageTcpConnections = 13;
inline constexpr int kPageUdpListeners = 14;
inline constexpr int kPageArpTable = 15;
inline constexpr int kPageShares = 16;
inline constexpr int kPageSessions = 17;
inline constexpr int kPageOpenFiles = 18;
inline constexpr int kPageRemoteConnections = 19;
inline constexpr int kPageScan = 20;
inline constexpr int kPagePing = 21;
inline constexpr int kPageTrace = 22;
inline constexpr int kPageSchedule = 24; // 23 is not used

// Column header string ids of a page, in column order.
struct PageColumns
{
    int count = 0;
    std::array<int, 8> stringIds{};
};

constexpr PageColumns ColumnsOfPage(int pageId)
{
    switch (pageId) {
    case kPageHost:
    case kPageAdapters:
    case kPageInterfaces:
    case kPageIpConfig:
    case kPageTcpConfig:
    case kPageInterfaceStats:
    case kPageIpStats:
    case kPageTcpStats:
    case kPageUdpStats:
        return {2, {51400, 51401}};
    case kPageAddressTable:
        return {5, {62231, 62232, 62233, 62234, 62235}};
    case kPageRouteTable:
        return {8, {62241, 62242, 62244, 62245, 62246, 62247, 62248, 62250}};
    case kPageIcmpStats:
        return {3, {51400, 51405, 51404}};
    case kPageTcpConnections:
        return {5, {62331, 62332, 62333, 62334, 62335}};
    case kPageUdpListeners:
        return {2, {62511, 62512}};
    case kPageArpTable:
        return {4, {62261, 62262, 62263, 62264}};
    case kPageShares:
        return {4, {51700, 51701, 51705, 51702}};
    case kPageSessions:
        return {5, {51721, 51720, 51722, 51724, 51725}};
    case kPageOpenFiles:
        return {4, {51730, 51731, 51732, 51733}};
    case kPageRemoteConnections:
        return {4, {51740, 51741, 51742, 51743}};
    case kPageScan:
        return {3, {62601, 62602, 62603}};
    case kPagePing:
        return {4, {51651, 51652, 51654, 51655}};
    case kPageTrace:
        return {3, {51657, 51656, 51658}};
    default: // the scheduler and unknown ids have no columns
        return {};
    }
}
