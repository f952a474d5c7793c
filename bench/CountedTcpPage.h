#pragma once

#include "netstack/TcpConnectionsPage.h"

// The TCP page, counting the list updates the UI thread has applied: a
// benchmark waits for a pass to reach the list.
class CountedTcpPage : public TcpConnectionsPage
{
public:
    using TcpConnectionsPage::TcpConnectionsPage;
    int Applied() const { return m_applied; }

protected:
    void ApplyUpdate() override
    {
        TcpConnectionsPage::ApplyUpdate();
        ++m_applied;
    }

private:
    int m_applied = 0; // UI thread
};
