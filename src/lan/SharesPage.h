#pragma once

#include "lan/LanPage.h"

// Page 16: the resources this computer shares and, under each, the users
// connected to it. A selected share can be closed.
class SharesPage : public LanPage
{
public:
    // `helper` closes a share when the server refuses this user.
    explicit SharesPage(const PlatformModules& modules, PrivilegedHelper helper = PrivilegedHelper::System());

    // "RWCEDAP" letters of the NT permissions; the 9x access flags' text.
    static QString AccessText(const ShareEntry& share, LanApi::Variant variant);
    // 9 disk, 10 print queue, 11 anything else (flag bits included).
    static int ImageOf(std::uint32_t type);

    bool BuildPass(RowTree& tree) override;

    // Close Share: offered on a share (a top-level row).
    bool CanRun(int commandId, const RowItem* row) override;
    int ConfirmTextId(int commandId, const RowItem* row) override;
    QString Run(int commandId, RowItem* row) override;

    // Stops sharing under the update lock; false when it did not.
    bool CloseShare(const QString& shareName);

private:
    PrivilegedHelper m_helper;
};
