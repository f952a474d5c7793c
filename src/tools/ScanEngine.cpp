#include "tools/ScanEngine.h"

#include "tools/PortList.h"
#include "tools/ProbePool.h"
#include "tools/ScanSettings.h"
#include "util/Format.h"

#include <QStringList>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>

namespace {

// How long a waiting scan goes without looking at its stop request.
constexpr std::chrono::milliseconds kStopPoll{10};

} // namespace

ScanEngine::ScanEngine(ScanProbes& probes, const ScanSettings& settings, const PortList& ports, int maxInFlight)
    : m_probes(probes)
    , m_settings(settings)
    , m_ports(ports)
    , m_maxInFlight(std::max(1, maxInFlight))
{
}

ScanEngine::~ScanEngine() = default;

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
        if (wait && m_inFlight > 0)
            m_doneWake.wait_for(guard, kStopPoll, [this] { return !m_done.empty(); });
        done.swap(m_done);
    }
    for (const Done& answer : done)
        Apply(answer);
}

void ScanEngine::Apply(const Done& done)
{
    --m_inFlight;
    // The window holds consecutive addresses, and a host leaves it only
    // once all its probes have reported.
    HostState& host = m_window[size_t(quint32(done.address - m_window.front().address))];
    switch (done.kind) {
    case Done::Echo:
        host.echoed = true;
        if (done.echo == ScanProbes::Echo::Failed) {
            // Every further echo would fail (and be reported) the same way.
            m_failed = m_ending = true;
            break;
        }
        host.alive = done.echo == ScanProbes::Echo::Alive;
        if (host.alive) {
            host.hostName = FormatIpAddress(htonl(host.address));
            host.nameToAsk = m_settings.ShowHostName();
            host.portsToGive = m_settings.ScanPorts();
            if (host.HasWork())
                ++m_hostsWithWork;
        }
        break;
    case Done::Name:
        --host.running;
        host.hostName = done.text;
        break;
    case Done::Port:
        --host.running;
        if (done.open)
            host.open.insert(done.portIndex, done.text);
        break;
    }
}

void ScanEngine::Schedule(ProbePool& pool)
{
    while (m_inFlight < m_maxInFlight) {
        // The lowest hosts' work first, so that rows come out steadily.
        bool gave = false;
        for (auto host = m_window.begin(); m_hostsWithWork > 0 && !gave && host != m_window.end(); ++host) {
            if (!host->HasWork())
                continue;
            if (host->nameToAsk) {
                host->nameToAsk = false;
                ++host->running;
                Launch(pool, [this, address = host->address] {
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
        Launch(pool, [this, address, timeout = m_settings.TimeOut()] {
            Done done(Done::Echo, address);
            done.echo = m_probes.EchoHost(htonl(address), timeout);
            return done;
        });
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
        Launch(pool, [this, address = host.address, index, entry = *entry, timeout = m_settings.TimeOut()] {
            Done done(Done::Port, address);
            done.portIndex = index;
            done.text = entry.description;
            done.open = m_probes.Port(htonl(address), htons(entry.port), entry.protocol, timeout) == 0;
            return done;
        });
        return true;
    }
    host.portsToGive = false;
    return false;
}

void ScanEngine::Launch(ProbePool& pool, std::function<Done()> probe)
{
    ++m_inFlight;
    pool.Submit([this, probe = std::move(probe)] {
        Done done = probe();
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
    // Stopped and quiet: every host left has its echo's answer.
    const bool draining = m_ending && m_inFlight == 0;
    while (!m_window.empty() && (draining || m_window.front().Finished())) {
        const HostState& host = m_window.front();
        if (host.HasWork())
            --m_hostsWithWork;
        finished.append({host.address, host.alive, host.hostName, QStringList(host.open.values()).join(u',')});
        m_window.pop_front();
    }
    return finished;
}
