#pragma once

#include "tools/PortEntry.h"
#include "tools/ScanProbes.h"
#include "tools/ScanRange.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>

class PortList;
class ScanSettings;

// One scan of an address range. Many addresses (and many ports of an alive
// host) are probed at once, lowest address first; the finished hosts are
// handed on strictly in ascending address order, exactly as a scan of one
// address after the other would list them. At most kMaxWindow addresses
// wait to be handed on, so memory stays flat over any range.
//
// Echo requests share one socket per family. Each port probe holds a socket
// and a name look-up up to two files, so at most `maxFiles` of those run at
// once, which has to fit the process's file limit: ForFileLimit. A probe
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
    static constexpr int kMaxFiles = 1024;
    static constexpr int kMaxWindow = 1024;

    struct Host
    {
        ScanAddress address;
        bool alive = false;
        QString hostName;    // alive hosts: the name, or the address's text
        QString ports;       // descriptions of the open ports in list order, joined by ","
    };

    // Told on the thread that runs the scan, each time hosts are finished or
    // the lowest address still being probed changes.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void Progress(const QList<Host>& finished, const std::optional<ScanAddress>& probing) = 0;
    };

    ScanEngine(ScanProbes& probes, const ScanSettings& settings, const PortList& ports, int maxFiles = kMaxFiles);

    // kMaxFiles, or fewer when the files this process may still open are
    // fewer.
    static int ForFileLimit();
    ScanEngine(const ScanEngine&) = delete;
    ScanEngine& operator=(const ScanEngine&) = delete;

    // Scans the range. A stop request, seen within a few milliseconds,
    // sends no more probes; the ones under way end within one time-out, and
    // every host whose echo was answered is handed on (an alive host with
    // the ports found so far). Returns false when echo requests cannot be
    // sent at all: the scan then ends in the same way. Once per engine.
    bool Run(const ScanRange& range, Sink& sink, const std::function<bool()>& stopRequested);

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
        quint64 index = 0;         // steps above the range's first address
        bool echoed = false;       // the echo's answer is in
        bool echoToSend = false;   // the echo found no socket: send it again
        bool alive = false;
        bool nameToAsk = false;    // name lookup not given out yet
        bool portsToGive = false;  // port list not walked to its end yet
        int nextPort = 0;          // next index of the port list
        int running = 0;           // names and ports under way
        QString hostName;
        QMap<int, QString> open;   // list index -> description
        std::deque<PortProbe> again; // port probes that found no socket

        bool HasWork() const { return echoToSend || nameToAsk || portsToGive || !again.empty(); }
        bool Finished() const { return echoed && running == 0 && !HasWork(); }
    };

    // A question under way.
    struct Question
    {
        enum Kind { Echo, Name, Port };
        Kind kind = Echo;
        quint64 index = 0;
        PortProbe port;
        int files = 0;
    };

    void Apply(const ScanProbes::Answer& answer);
    void Schedule();
    bool GiveOutPort(HostState& host);
    void SendEcho(quint64 index);
    void Put(quint64 index, Question question);
    void NoSocket();
    void ChangeWork(HostState& host, const std::function<void()>& change);
    QList<Host> Release();
    int UnderWay() const { return int(m_questions.size()); }

    ScanProbes& m_probes;
    const ScanSettings& m_settings;
    const PortList& m_ports;
    const int m_maxFiles;

    ScanRange m_range;
    std::deque<HostState> m_window; // consecutive addresses from the lowest unfinished one
    quint64 m_next = 0;             // index of the next address to send an echo to
    std::unordered_map<quint64, Question> m_questions; // by tag
    quint64 m_nextTag = 0;
    int m_files = 0;                // files the questions under way count for
    int m_ceiling = 0;              // m_files may grow up to this
    std::chrono::steady_clock::time_point m_pauseUntil; // no probe goes out before
    int m_hostsWithWork = 0;        // hosts with an echo, a name or ports still to give out
    bool m_echoShort = false;       // an echo found no buffer: no new echoes until one is answered
    bool m_ending = false;
    bool m_failed = false;
};
