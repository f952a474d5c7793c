#include "tools/ScanEngine.h"

#include "tools/FileBudget.h"
#include "tools/PortList.h"
#include "tools/ProbePort.h"
#include "tools/ScanSettings.h"

#include <QStringList>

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
constexpr int kPortFiles = 1;

} // namespace

ScanEngine::ScanEngine(ScanProbes& probes, const ScanSettings& settings, const PortList& ports, int maxFiles)
    : m_probes(probes)
    , m_settings(settings)
    , m_ports(ports)
    , m_maxFiles(std::max(1, maxFiles))
    , m_ceiling(m_maxFiles)
{
}

int ScanEngine::ForFileLimit()
{
    return std::min(kMaxFiles, FileBudget::Spare());
}

bool ScanEngine::Run(const ScanRange& range, Sink& sink, const std::function<bool()>& stopRequested)
{
    m_range = range;
    m_next = 0;
    std::optional<ScanAddress> shown;
    std::vector<ScanProbes::Answer> answers;
    for (;;) {
        if (!m_ending && stopRequested && stopRequested())
            m_ending = true;
        if (!m_ending)
            Schedule();
        const QList<Host> finished = Release();
        std::optional<ScanAddress> probing;
        if (!m_window.empty())
            probing = m_range.At(m_window.front().index);
        if (!finished.isEmpty() || probing != shown) {
            sink.Progress(finished, probing);
            shown = probing;
        }
        if (m_window.empty() && (m_ending || m_next >= m_range.Count()))
            break;
        // Nothing under way: only a pause for sockets can be waited out.
        auto wait = kStopPoll;
        if (UnderWay() == 0)
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(m_pauseUntil - Clock::now()));
        answers.clear();
        m_probes.Wait(std::max(wait, std::chrono::milliseconds(0)), answers);
        for (const ScanProbes::Answer& answer : answers)
            Apply(answer);
    }
    return !m_failed;
}

void ScanEngine::Apply(const ScanProbes::Answer& answer)
{
    const auto found = m_questions.find(answer.tag);
    if (found == m_questions.end())
        return;
    const Question question = found->second;
    m_questions.erase(found);
    m_files -= question.files;
    // The window holds consecutive addresses, and a host leaves it only
    // once all its questions are answered.
    HostState& host = m_window[size_t(question.index - m_window.front().index)];
    bool shortage = false;
    switch (question.kind) {
    case Question::Echo:
        if (answer.echo == ScanProbes::Echo::NoSocket) {
            ChangeWork(host, [&host] { host.echoToSend = true; });
            shortage = true;
            m_echoShort = true;
            break;
        }
        host.echoed = true;
        if (answer.echo == ScanProbes::Echo::Failed) {
            // Every further echo would fail (and be reported) the same way.
            m_failed = m_ending = true;
            break;
        }
        host.alive = answer.echo == ScanProbes::Echo::Alive;
        if (host.alive) {
            host.hostName = m_range.At(host.index).Text();
            ChangeWork(host, [&host, this] {
                host.nameToAsk = m_settings.ShowHostName();
                host.portsToGive = m_settings.ScanPorts();
            });
        }
        break;
    case Question::Name:
        --host.running;
        host.hostName = answer.name;
        break;
    case Question::Port:
        --host.running;
        if (answer.port == kPortNoSocket) {
            ChangeWork(host, [&host, &question] { host.again.push_back(question.port); });
            shortage = true;
            // The questions still under way hold what the process can have for now.
            m_ceiling = std::max(1, m_files);
            break;
        }
        if (answer.port == kPortOpen)
            host.open.insert(question.port.index, question.port.entry.description);
        if (m_ceiling < m_maxFiles)
            ++m_ceiling; // a socket was had: try one more at once again
        break;
    }
    if (!shortage) {
        m_echoShort = false;
    } else if (UnderWay() == 0) {
        // No answer to come would free anything: try again after a while.
        m_pauseUntil = Clock::now() + kShortageWait;
        m_echoShort = false;
    }
}

void ScanEngine::ChangeWork(HostState& host, const std::function<void()>& change)
{
    const bool had = host.HasWork();
    change();
    m_hostsWithWork += int(host.HasWork()) - int(had);
}

void ScanEngine::Schedule()
{
    if (UnderWay() == 0 && Clock::now() < m_pauseUntil)
        return;
    for (bool gave = true; gave;) {
        gave = false;
        // The lowest hosts' work first, so that rows come out steadily.
        int seen = 0;
        for (auto host = m_window.begin(); seen < m_hostsWithWork && !gave && host != m_window.end(); ++host) {
            if (!host->HasWork())
                continue;
            ++seen;
            if (host->echoToSend) {
                if (m_echoShort)
                    continue;
                host->echoToSend = false;
                SendEcho(host->index);
                gave = true;
            } else if (!host->again.empty()) {
                if (m_files + kPortFiles > m_ceiling)
                    continue;
                const PortProbe probe = host->again.front();
                host->again.pop_front();
                ++host->running;
                Put(host->index, {Question::Port, host->index, probe, kPortFiles});
                gave = true;
            } else if (host->nameToAsk) {
                if (m_files + kNameFiles > m_ceiling && m_files > 0)
                    continue; // waits until two files are free
                host->nameToAsk = false;
                ++host->running;
                Put(host->index, {Question::Name, host->index, {}, kNameFiles});
                gave = true;
            } else {
                if (m_files + kPortFiles > m_ceiling)
                    continue;
                gave = GiveOutPort(*host);
            }
            if (!host->HasWork())
                --m_hostsWithWork;
        }
        if (gave || m_echoShort || m_next >= m_range.Count() || int(m_window.size()) >= kMaxWindow)
            continue;
        m_window.push_back({});
        m_window.back().index = m_next++;
        SendEcho(m_window.back().index);
        gave = true;
    }
}

bool ScanEngine::GiveOutPort(HostState& host)
{
    // The count is read again for every port: the list may be replaced
    // meanwhile, and each entry is then the old or the new one.
    while (host.nextPort < m_ports.Count()) {
        const int index = host.nextPort++;
        const std::optional<PortEntry> entry = m_ports.Entry(index);
        if (!m_ports.IsScanned(index).value_or(false) || !entry)
            continue;
        ++host.running;
        Put(host.index, {Question::Port, host.index, {index, *entry, m_settings.TimeOut()}, kPortFiles});
        return true;
    }
    host.portsToGive = false;
    return false;
}

void ScanEngine::SendEcho(quint64 index)
{
    Put(index, {Question::Echo, index, {}, 0});
}

void ScanEngine::Put(quint64 index, Question question)
{
    const quint64 tag = m_nextTag++;
    m_files += question.files;
    m_questions.emplace(tag, question);
    const ScanAddress address = m_range.At(index);
    // The answer may come at once, but only through Wait.
    switch (question.kind) {
    case Question::Echo:
        m_probes.SendEcho(tag, address, m_settings.TimeOut());
        break;
    case Question::Name:
        m_probes.AskName(tag, address);
        break;
    case Question::Port:
        m_probes.TryPort(tag, address, question.port.entry.port, question.port.entry.protocol,
                           question.port.timeout);
        break;
    }
}

QList<ScanEngine::Host> ScanEngine::Release()
{
    QList<Host> finished;
    // Stopped and quiet: every host left has its echo's answer, except those
    // still waiting for a socket to send it, which were never probed; rows
    // stop before the first of them, as a scan one address at a time would.
    const bool draining = m_ending && UnderWay() == 0;
    while (!m_window.empty() && (draining || m_window.front().Finished())) {
        const HostState& host = m_window.front();
        if (!host.echoed) {
            m_window.clear();
            m_hostsWithWork = 0;
            break;
        }
        if (host.HasWork())
            --m_hostsWithWork;
        finished.append(
            {m_range.At(host.index), host.alive, host.hostName, QStringList(host.open.values()).join(u',')});
        m_window.pop_front();
    }
    return finished;
}
