#include "tools/ScanEngine.h"

#include "tools/FileBudget.h"
#include "tools/PortList.h"
#include "tools/ProbePool.h"
#include "tools/ProbePort.h"
#include "tools/ScanSettings.h"
#include "util/Format.h"

#include <QStringList>

#include <arpa/inet.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// How long a waiting scan goes without looking at its stop request.
constexpr std::chrono::milliseconds kStopPoll{10};
// How long a probe that found no socket waits when no other probe runs
// whose end would free one.
constexpr std::chrono::milliseconds kShortageWait{10};
// A name look-up may hold the hosts file and a resolver socket at once.
constexpr int kNameFiles = 2;

} // namespace

ScanEngine::ScanEngine(ScanProbes& probes, const ScanSettings& settings, const PortList& ports, int maxInFlight)
    : m_probes(probes)
    , m_settings(settings)
    , m_ports(ports)
    , m_maxInFlight(std::max(1, maxInFlight))
    , m_ceiling(m_maxInFlight)
{
}

ScanEngine::~ScanEngine() = default;

int ScanEngine::ForFileLimit()
{
    return std::min(kMaxInFlight, FileBudget::Spare());
}

bool ScanEngine::Run(quint32 first, quint32 last, Sink& sink, const std::function<bool()>& stopRequested)
{
    m_next = first;
    // 64 bits: a range ending at 255.255.255.255 ends after it.
    m_end = last < first ? first : quint64(last) + 1;
    // Ends with this call: the loop leaves only once every probe has reported.
    ProbePool pool(m_maxInFlight);
    std::optional<quint32> shown;
    for (;;) {
        if (!m_ending && stopRequested && stopRequested())
            m_ending = true;
        Collect(false);
        if (!m_ending)
            Schedule(pool);
        const QList<Host> finished = Release();
        std::optional<quint32> probing;
        if (!m_window.empty())
            probing = m_window.front().address;
        if (!finished.isEmpty() || probing != shown) {
            sink.Progress(finished, probing);
            shown = probing;
        }
        if (m_window.empty() && (m_ending || m_next >= m_end))
            break;
        Collect(true);
    }
    return !m_failed;
}

void ScanEngine::Collect(bool wait)
{
    std::deque<Done> done;
    {
        std::unique_lock guard(m_doneLock);
        if (wait) {
            // Nothing under way: only a pause for sockets can be waited out.
            auto limit = kStopPoll;
            if (m_inFlight == 0)
                limit = std::min(limit, std::chrono::ceil<std::chrono::milliseconds>(m_pauseUntil - Clock::now()));
            if (limit.count() > 0)
                m_doneWake.wait_for(guard, limit, [this] { return !m_done.empty(); });
        }
        done.swap(m_done);
    }
    for (const Done& answer : done)
        Apply(answer);
}

void ScanEngine::Apply(const Done& done)
{
    m_inFlight -= done.files;
    // The window holds consecutive addresses, and a host leaves it only
    // once all its probes have reported.
    HostState& host = m_window[size_t(quint32(done.address - m_window.front().address))];
    switch (done.kind) {
    case Done::Echo:
        if (done.echo == ScanProbes::Echo::NoSocket) {
            ChangeWork(host, [&host] { host.echoToSend = true; });
            NoSocket();
            break;
        }
        host.echoed = true;
        if (done.echo == ScanProbes::Echo::Failed) {
            // Every further echo would fail (and be reported) the same way.
            m_failed = m_ending = true;
            break;
        }
        host.alive = done.echo == ScanProbes::Echo::Alive;
        if (host.alive) {
            host.hostName = FormatIpAddress(htonl(host.address));
            ChangeWork(host, [&host, this] {
                host.nameToAsk = m_settings.ShowHostName();
                host.portsToGive = m_settings.ScanPorts();
            });
        }
        break;
    case Done::Name:
        --host.running;
        host.hostName = done.text;
        break;
    case Done::Port:
        --host.running;
        if (done.portResult == kPortNoSocket) {
            ChangeWork(host, [&host, &done] { host.again.push_back(done.port); });
            NoSocket();
            break;
        }
        if (done.portResult == kPortOpen)
            host.open.insert(done.port.index, done.port.entry.description);
        break;
    }
    if (done.kind != Done::Name && m_ceiling < m_maxInFlight
        && !(done.kind == Done::Echo ? done.echo == ScanProbes::Echo::NoSocket : done.portResult == kPortNoSocket))
        ++m_ceiling; // a socket was had: try one more at once again
}

void ScanEngine::NoSocket()
{
    // The probes still under way hold what the process can have for now.
    m_ceiling = std::max(1, m_inFlight);
    if (m_inFlight == 0)
        m_pauseUntil = Clock::now() + kShortageWait;
}

void ScanEngine::ChangeWork(HostState& host, const std::function<void()>& change)
{
    const bool had = host.HasWork();
    change();
    m_hostsWithWork += int(host.HasWork()) - int(had);
}

void ScanEngine::Schedule(ProbePool& pool)
{
    if (m_inFlight == 0 && Clock::now() < m_pauseUntil)
        return;
    while (m_inFlight < m_ceiling) {
        // The lowest hosts' work first, so that rows come out steadily.
        bool gave = false;
        for (auto host = m_window.begin(); m_hostsWithWork > 0 && !gave && host != m_window.end(); ++host) {
            if (!host->HasWork())
                continue;
            if (host->echoToSend) {
                host->echoToSend = false;
                LaunchEcho(pool, host->address);
                gave = true;
            } else if (!host->again.empty()) {
                const PortProbe probe = host->again.front();
                host->again.pop_front();
                ++host->running;
                LaunchPort(pool, host->address, probe);
                gave = true;
            } else if (host->nameToAsk) {
                if (m_inFlight + kNameFiles > m_ceiling && m_inFlight > 0)
                    continue; // waits until two files are free
                host->nameToAsk = false;
                ++host->running;
                Launch(pool, kNameFiles, [this, address = host->address] {
                    Done done(Done::Name, address);
                    done.text = m_probes.HostName(htonl(address));
                    return done;
                });
                gave = true;
            } else {
                gave = GiveOutPort(pool, *host);
            }
            if (!host->HasWork())
                --m_hostsWithWork;
        }
        if (gave)
            continue;
        if (m_next >= m_end || int(m_window.size()) >= m_maxInFlight)
            return;
        const auto address = quint32(m_next++);
        m_window.push_back({});
        m_window.back().address = address;
        LaunchEcho(pool, address);
    }
}

bool ScanEngine::GiveOutPort(ProbePool& pool, HostState& host)
{
    // The count is read again for every port: the list may be replaced
    // meanwhile, and each entry is then the old or the new one.
    while (host.nextPort < m_ports.Count()) {
        const int index = host.nextPort++;
        const std::optional<PortEntry> entry = m_ports.Entry(index);
        if (!m_ports.IsScanned(index).value_or(false) || !entry)
            continue;
        ++host.running;
        LaunchPort(pool, host.address, {index, *entry, m_settings.TimeOut()});
        return true;
    }
    host.portsToGive = false;
    return false;
}

void ScanEngine::LaunchEcho(ProbePool& pool, quint32 address)
{
    Launch(pool, 1, [this, address, timeout = m_settings.TimeOut()] {
        Done done(Done::Echo, address);
        done.echo = m_probes.EchoHost(htonl(address), timeout);
        return done;
    });
}

void ScanEngine::LaunchPort(ProbePool& pool, quint32 address, const PortProbe& probe)
{
    Launch(pool, 1, [this, address, probe] {
        Done done(Done::Port, address);
        done.port = probe;
        done.portResult = m_probes.Port(htonl(address), htons(probe.entry.port), probe.entry.protocol, probe.timeout);
        return done;
    });
}

void ScanEngine::Launch(ProbePool& pool, int files, std::function<Done()> probe)
{
    m_inFlight += files;
    pool.Submit([this, files, probe = std::move(probe)] {
        Done done = probe();
        done.files = files;
        {
            std::lock_guard guard(m_doneLock);
            m_done.push_back(std::move(done));
        }
        m_doneWake.notify_one();
    });
}

QList<ScanEngine::Host> ScanEngine::Release()
{
    QList<Host> finished;
    // Stopped and quiet: every host left has its echo's answer, except those
    // still waiting for a socket to send it, which were never probed; rows
    // stop before the first of them, as a scan one address at a time would.
    const bool draining = m_ending && m_inFlight == 0;
    while (!m_window.empty() && (draining || m_window.front().Finished())) {
        const HostState& host = m_window.front();
        if (!host.echoed) {
            m_window.clear();
            m_hostsWithWork = 0;
            break;
        }
        if (host.HasWork())
            --m_hostsWithWork;
        finished.append({host.address, host.alive, host.hostName, QStringList(host.open.values()).join(u',')});
        m_window.pop_front();
    }
    return finished;
}
