#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The TCP parameters: retransmission time-out algorithm and bounds, and the
// connection limit. Runs once per showing.
class TcpConfigPage : public InfoPage
{
public:
    explicit TcpConfigPage(const IpHelper& ipHelper);
    TcpConfigPage();
    ~TcpConfigPage() override;

    // One pass into `tree`; false when the system could not be read.
    bool BuildRows(RowTree& tree);

private:
    static int Worker(PageWorker* page);

    const IpHelper& m_ipHelper;
};
