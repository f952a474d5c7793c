#pragma once

#include "tools/ScanAddress.h"

#include <QString>

#include <chrono>
#include <vector>

// What a scan asks of the network. Questions are put without waiting and
// answered later, each exactly once, through Wait; many are open at once.
// One thread puts the questions and waits for the answers.
class ScanProbes
{
public:
    enum class Echo
    {
        Alive,    // an echo reply arrived in time
        Silent,   // no reply: a time-out, an error message or an unroutable address
        Failed,   // no echo could be sent at all (already reported)
        NoSocket, // not sent: out of sockets or buffers for now; ask again later
    };

    struct Answer
    {
        quint64 tag = 0;       // as the question was put
        Echo echo = Echo::Silent;
        int port = 0;          // kPortOpen, kPortClosed, kPortError or kPortNoSocket (ProbePort.h)
        QString name;
    };

    virtual ~ScanProbes() = default;

    // One echo request of 8 bytes, waiting `timeout` ms for the reply.
    virtual void SendEcho(quint64 tag, const ScanAddress& address, quint32 timeout) = 0;
    // The host name, or the address's text when none is found.
    virtual void AskName(quint64 tag, const ScanAddress& address) = 0;
    // Whether a port counts as open (see ProbePort.h), `timeout` ms at most.
    virtual void TryPort(quint64 tag, const ScanAddress& address, quint16 port, int protocol,
                           quint32 timeout) = 0;
    // Appends the answers that are in, waiting up to `wait` for the first.
    virtual void Wait(std::chrono::milliseconds wait, std::vector<Answer>& answers) = 0;
    // The scan is over, every question answered: let go of what it held.
    virtual void EndRun() {}
};
