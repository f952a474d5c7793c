#pragma once

#include "lan/LanPage.h"

// Page 17: the remote computers and users holding sessions with this
// computer and, under each, the shares that computer uses. A selected
// session can be closed.
class SessionsPage : public LanPage
{
public:
    // `helper` closes a session when the server refuses this user.
    explicit SessionsPage(const PlatformModules& modules, PrivilegedHelper helper = PrivilegedHelper::System());

    bool BuildPass(RowTree& tree) override;

    // Close Session: offered on a session (a top-level row).
    bool CanRun(int commandId, const RowItem* row) override;
    int ConfirmTextId(int commandId, const RowItem* row) override;
    QString Run(int commandId, RowItem* row) override;

    // `second`: the user name on NT (empty: every user of the computer),
    // the session key in decimal on 9x.
    bool CloseSession(const QString& computerName, const QString& second);

private:
    PrivilegedHelper m_helper;
};
