#pragma once

#include "pages/PageIds.h"

#include <span>

// The tab sets of the three tabbed navigation items of folder 0. A tab's
// page 0 means "the lower strip decides" (the "IP" tab of "Configuration").
struct CQuillonViewTab
{
    int textId;
    int pageId;
};

namespace CQuillonViewTabs {

inline constexpr int kTabbedItems = 3; // Configuration, Statistic, Connections
inline constexpr int kLowerStripPage = 0;

inline constexpr CQuillonViewTab kConfiguration[] = {
    {51314, kPageHost}, {51324, kPageAdapters}, {51315, kPageInterfaces},
    {51316, kLowerStripPage}, {51318, kPageTcpConfig}};
inline constexpr CQuillonViewTab kIp[] = {
    {51323, kPageIpConfig}, {51320, kPageAddressTable}, {51321, kPageRouteTable}};
inline constexpr CQuillonViewTab kStatistic[] = {
    {51315, kPageInterfaceStats}, {51316, kPageIpStats}, {51317, kPageIcmpStats},
    {51318, kPageTcpStats}, {51319, kPageUdpStats}};
inline constexpr CQuillonViewTab kConnections[] = {
    {51318, kPageTcpConnections}, {51319, kPageUdpListeners}, {51322, kPageArpTable}};

constexpr std::span<const CQuillonViewTab> UpperTabs(int item)
{
    switch (item) {
    case 0:
        return kConfiguration;
    case 1:
        return kStatistic;
    default:
        return kConnections;
    }
}

} // namespace CQuillonViewTabs
