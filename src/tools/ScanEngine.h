#pragma once

#include "tools/PortEntry.h"
#include "tools/ScanProbes.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class PortList;
class ProbePool;
class ScanSettings;

// One scan of an address range. Many addresses (and many ports of an alive
// host) are probed at once, at most `maxInFlight` probes at a time, lowest
// address first; the finished hosts are handed on strictly in ascending
// address order, exactly as a scan of one address after the other would
// list them. At most `maxInFlight` addresses wait to be handed on, so memory
// stays flat over any range.
//
// Each probe holds a socket (a name look-up up to two files), so
// `maxInFlight` has to fit the process's file limit: ForFileLimit. A probe
// that finds no socket free is never taken for an answer: it waits for
// another probe to end (or a short while when none runs) and is made again,
// and fewer probes run at once from then on.
//
// Settings and port list are read as the work is given out: a host takes
// the time-out when its echo is sent, and each port's entry and flag when
// that port's turn comes.
class ScanEngine
{
public:
    static constexpr int kMaxInFlight = 256;

    struct Host
    {
        quint32 address = 0; // host byte order
        bool alive = false;
        QString hostName;    // alive hosts: the name, or the dotted address
        QString ports;       // descriptions of the open ports in list order, joined by ","
    };

    // Told on the thread that runs the scan, each time hosts are finished or
    // the lowest address still being probed changes.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void Progress(const QList<Host>& finished, std::optional<quint32> probing) = 0;
    };

    ScanEngine(ScanProbes& probes, const ScanSettings& settings, const PortList& ports,
               int maxInFlight = kMaxInFlight);

    // kMaxInFlight, or fewer when the files this process may still open
    // are fewer.
    static int ForFileLimit();
    ~ScanEngine();
    ScanEngine(const ScanEngine&) = delete;
    ScanEngine& operator=(const ScanEngine&) = delete;

    // Scans `first` to `last` inclusive (host byte order; nothing when last <
    // first). A stop request, seen within a few milliseconds, sends no more
    // probes; the ones under way end within one time-out, and every host
    // whose echo was answered is handed on (an alive host with the ports
    // found so far). Returns false when echo requests cannot be sent at all: the
    // scan then ends in the same way. Once per engine.
    bool Run(quint32 first, quint32 last, Sink& sink, const std::function<bool()>& stopRequested);

private:
    // A port probe as given out, kept to be made again unchanged.
    struct PortProbe
    {
        int index = 0;
        PortEntry entry;
        quint32 timeout = 0;
    };

    struct HostState
    {
        quint32 address = 0;
        bool echoed = false;       // the echo's answer is in
        bool echoToSend = false;   // the echo found no socket: send it again
        bool alive = false;
        bool nameToAsk = false;    // name lookup not given out yet
        bool portsToGive = false;  // port list not walked to its end yet
        int nextPort = 0;          // next index of the port list
        int running = 0;           // probes under way
        QString hostName;
        QMap<int, QString> open;   // list index -> description
        std::deque<PortProbe> again; // port probes that found no socket

        bool HasWork() const { return echoToSend || nameToAsk || portsToGive || !again.empty(); }
        bool Finished() const { return echoed && running == 0 && !HasWork(); }
    };

    // One probe's answer.
    struct Done
    {
        enum Kind { Echo, Name, Port };
        Done(Kind kind, quint32 address) : kind(kind), address(address) {}

        Kind kind;
        quint32 address;
        ScanProbes::Echo echo = ScanProbes::Echo::Silent;
        QString text;      // name
        PortProbe port;
        int portResult = 0;
        int files = 1;     // what the probe counted against the limit
    };

    void Collect(bool wait);
    void Apply(const Done& done);
    void Schedule(ProbePool& pool);
    bool GiveOutPort(ProbePool& pool, HostState& host);
    void LaunchEcho(ProbePool& pool, quint32 address);
    void LaunchPort(ProbePool& pool, quint32 address, const PortProbe& probe);
    void Launch(ProbePool& pool, int files, std::function<Done()> probe);
    void NoSocket();
    void ChangeWork(HostState& host, const std::function<void()>& change);
    QList<Host> Release();

    ScanProbes& m_probes;
    const ScanSettings& m_settings;
    const PortList& m_ports;
    const int m_maxInFlight;

    // The driving thread's own state.
    std::deque<HostState> m_window; // consecutive addresses from the lowest unfinished one
    quint64 m_next = 0;             // next address to send an echo to
    quint64 m_end = 0;              // one past the last address
    int m_inFlight = 0;             // files the probes under way count for
    int m_ceiling = 0;              // m_inFlight may grow up to this
    std::chrono::steady_clock::time_point m_pauseUntil; // no probe goes out before
    int m_hostsWithWork = 0;        // hosts with an echo, a name or ports still to give out
    bool m_ending = false;
    bool m_failed = false;

    // Probes report here from the pool's threads.
    std::mutex m_doneLock;
    std::condition_variable m_doneWake;
    std::deque<Done> m_done;
};
