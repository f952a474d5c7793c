#pragma once

#include "pages/InfoPage.h"

class IpHelper;

// The TCP parameters: retransmission time-out algorithm and bounds, and the
// connection limit. Runs once per showing.
class TcpConfigPage : public InfoPage
{
public:
    explicit TcpConfigPage(const IpHelper& ipHelper);

    // One pass into `tree`; false when the system could not be read.
    bool BuildPass(RowTree& tree) override;

private:
    const IpHelper& m_ipHelper;
};
