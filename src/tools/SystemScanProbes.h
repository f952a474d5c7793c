#pragma once

#include "tools/ScanEcho.h"
#include "tools/ScanEvents.h"
#include "tools/ScanProbes.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class IpHelper;
class ProbePool;
class ProbePort;

// The scan's questions answered by real sockets on one thread: echo
// requests over one ICMP socket per family, port probes on non-blocking
// sockets, all in one poll set with a deadline each. Only name look-ups,
// which the resolver answers blocking, run on a few threads of their own.
class SystemScanProbes : public ScanProbes
{
public:
    explicit SystemScanProbes(const IpHelper& ipHelper);
    ~SystemScanProbes() override;

    void SendEcho(quint64 tag, const ScanAddress& address, quint32 timeout) override;
    void AskName(quint64 tag, const ScanAddress& address) override;
    void TryPort(quint64 tag, const ScanAddress& address, quint16 port, int protocol, quint32 timeout) override;
    void Wait(std::chrono::milliseconds wait, std::vector<Answer>& answers) override;
    void EndRun() override;

private:
    ScanEcho& EchoOf(ScanAddress::Family family);
    QString NameOf(const ScanAddress& address) const;
    void Watched(quint64 tag, quint32 timeout);
    void TakeNames(std::vector<Answer>& answers);

    const IpHelper& m_ipHelper;
    std::unique_ptr<ScanEvents> m_events;
    std::unique_ptr<ScanEcho> m_echo4;
    std::unique_ptr<ScanEcho> m_echo6;
    bool m_reported = false; // this run's echo failure has been reported
    std::unordered_map<quint64, ScanAddress::Family> m_echoes;            // under way, by tag
    std::unordered_map<quint64, std::unique_ptr<ProbePort>> m_ports;    // under way, by tag
    std::vector<Answer> m_answered; // answered at once, handed on by the next Wait

    std::unique_ptr<ProbePool> m_namePool;
    int m_namesAsked = 0;
    std::mutex m_namesLock;
    std::vector<Answer> m_named; // m_namesLock
};
