#pragma once

#include "tools/ScanProbes.h"

class IpHelper;

// The scan's questions answered by the access layer and real sockets.
class SystemScanProbes : public ScanProbes
{
public:
    explicit SystemScanProbes(const IpHelper& ipHelper) : m_ipHelper(ipHelper) {}

    Echo EchoHost(DWORD address, DWORD timeout) override;
    QString HostName(DWORD address) override;
    int Port(DWORD address, WORD port, int protocol, DWORD timeout) override;

private:
    const IpHelper& m_ipHelper;
};
