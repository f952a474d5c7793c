#pragma once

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
inline constexpr int kPageIp6Stats = 25;
inline constexpr int kPageIcmp6Stats = 26;

// The pages of the Options sheet, in the sheet's order.
inline constexpr int kOptionsNormal = 0;
inline constexpr int kOptionsConnections = 1;
inline constexpr int kOptionsScanner = 2;
inline constexpr int kOptionsPingTrace = 3;
inline constexpr int kOptionsApplications = 4;
inline constexpr int kOptionsSchedule = 5;
inline constexpr int kOptionsHistory = 6;
