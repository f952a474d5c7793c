#pragma once

#include "platform/IcmpApi.h"
#include "tools/ScanProbes.h"

class IpHelper;
class PlatformModules;

// The scan's questions answered by the access layer and real sockets.
class SystemScanProbes : public ScanProbes
{
public:
    // The echo module is bound from `modules`, the set `ipHelper` was built
    // from.
    explicit SystemScanProbes(const IpHelper& ipHelper);
    SystemScanProbes(const IpHelper& ipHelper, const PlatformModules& modules);

    Echo EchoHost(DWORD address, DWORD timeout) override;
    QString HostName(DWORD address) override;
    int Port(DWORD address, WORD port, int protocol, DWORD timeout) override;

private:
    const IpHelper& m_ipHelper;
    IcmpEntries m_icmp;
    bool m_icmpBound = false;
};
