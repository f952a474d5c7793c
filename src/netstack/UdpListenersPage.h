#pragma once

#include "netstack/ConnectionPage.h"

// Page 14: every UDP endpoint; keeps running while hidden.
class UdpListenersPage : public ConnectionPage
{
public:
    // `helper` ends another user's process.
    UdpListenersPage(const IpHelper& ipHelper, std::shared_ptr<ConnectionSettings> settings,
                     PrivilegedHelper helper = PrivilegedHelper::System());

    bool BuildPass(RowTree& tree) override;
    // Hidden, its rows feed nothing: it reads again once shown.
    bool BuildPassBehind(RowTree&) override { return true; }
};
