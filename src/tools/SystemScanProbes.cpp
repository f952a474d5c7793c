#include "tools/SystemScanProbes.h"

#include "netstack/IpHelper.h"
#include "tools/ProbePool.h"
#include "tools/ProbePort.h"
#include "util/ErrorReport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <cstring>

namespace {

// Keys of the echo sockets in the poll set; tags count up from 0.
constexpr quint64 kEcho4Key = ~quint64(0) - 1;
constexpr quint64 kEcho6Key = ~quint64(0) - 2;
// The resolver answers one question per thread at a time.
constexpr int kNameThreads = 16;

} // namespace

SystemScanProbes::SystemScanProbes(const IpHelper& ipHelper)
    : m_ipHelper(ipHelper)
{
}

SystemScanProbes::~SystemScanProbes()
{
    // Name look-ups still running report into this object.
    m_namePool.reset();
}

ScanEcho& SystemScanProbes::EchoOf(ScanAddress::Family family)
{
    auto& echo = family == ScanAddress::Family::V6 ? m_echo6 : m_echo4;
    if (!echo)
        echo = std::make_unique<ScanEcho>(family);
    return *echo;
}

void SystemScanProbes::Watched(quint64 tag, quint32 timeout)
{
    m_events->AddDeadline(ScanEvents::Clock::now() + std::chrono::milliseconds(timeout), tag);
}

void SystemScanProbes::SendEcho(quint64 tag, const ScanAddress& address, quint32 timeout)
{
    if (!m_events)
        m_events = std::make_unique<ScanEvents>();
    ScanEcho& echo = EchoOf(address.GetFamily());
    bool opened = false;
    const ScanEcho::Sent sent = echo.Send(address, tag, opened);
    if (opened)
        m_events->Watch(echo.Descriptor(), EPOLLIN, address.IsV6() ? kEcho6Key : kEcho4Key);
    switch (sent) {
    case ScanEcho::Sent::Sent:
        m_echoes.emplace(tag, address.GetFamily());
        Watched(tag, timeout);
        return;
    case ScanEcho::Sent::Silent:
        m_answered.push_back({tag, Echo::Silent, 0, {}});
        return;
    case ScanEcho::Sent::Shortage:
        m_answered.push_back({tag, Echo::NoSocket, 0, {}});
        return;
    case ScanEcho::Sent::Failed:
        // Once a run: every further request would fail the same way.
        if (!m_reported)
            ShowErrorMessage(nullptr, echo.Error());
        m_reported = true;
        m_answered.push_back({tag, Echo::Failed, 0, {}});
        return;
    }
}

void SystemScanProbes::TryPort(quint64 tag, const ScanAddress& address, quint16 port, int protocol,
                                 quint32 timeout)
{
    if (!m_events)
        m_events = std::make_unique<ScanEvents>();
    auto probe = std::make_unique<ProbePort>();
    int result = probe->Start(address, port, protocol);
    if (result == kPortPending && !m_events->Watch(probe->Descriptor(), probe->Events(), tag))
        result = kPortNoSocket;
    if (result != kPortPending) {
        m_answered.push_back({tag, Echo::Silent, result, {}});
        return;
    }
    // A connect without a time-out waits for the system's own.
    if (timeout > 0 || protocol == 1)
        Watched(tag, timeout);
    m_ports.emplace(tag, std::move(probe));
}

QString SystemScanProbes::NameOf(const ScanAddress& address) const
{
    QString name;
    if (!address.IsV6()) {
        m_ipHelper.ResolveAddress(name, htonl(address.V4HostOrder()));
    } else {
        sockaddr_storage socketAddress{};
        const socklen_t size = address.SocketAddress(socketAddress, 0);
        char host[NI_MAXHOST] = {};
        if (::getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), size, host, sizeof host, nullptr, 0,
                          NI_NAMEREQD)
            == 0)
            name = QString::fromUtf8(host);
    }
    return name.isEmpty() ? address.Text() : name;
}

void SystemScanProbes::AskName(quint64 tag, const ScanAddress& address)
{
    if (!m_events)
        m_events = std::make_unique<ScanEvents>();
    if (!m_namePool)
        m_namePool = std::make_unique<ProbePool>(kNameThreads);
    ++m_namesAsked;
    m_namePool->Submit([this, tag, address] {
        Answer answer{tag, Echo::Silent, 0, NameOf(address)};
        {
            std::lock_guard guard(m_namesLock);
            m_named.push_back(std::move(answer));
        }
        m_events->Wake();
    });
}

void SystemScanProbes::TakeNames(std::vector<Answer>& answers)
{
    if (m_namesAsked == 0)
        return;
    std::lock_guard guard(m_namesLock);
    m_namesAsked -= int(m_named.size());
    answers.insert(answers.end(), m_named.begin(), m_named.end());
    m_named.clear();
}

void SystemScanProbes::Wait(std::chrono::milliseconds wait, std::vector<Answer>& answers)
{
    answers.insert(answers.end(), m_answered.begin(), m_answered.end());
    m_answered.clear();
    TakeNames(answers);
    if (!m_events)
        m_events = std::make_unique<ScanEvents>();
    std::vector<ScanEvents::Ready> ready;
    std::vector<quint64> due;
    m_events->Wait(answers.empty() ? wait : std::chrono::milliseconds(0), ready, due);
    std::vector<std::pair<quint64, bool>> echoed;
    for (const ScanEvents::Ready& event : ready) {
        if (event.key == kEcho4Key || event.key == kEcho6Key) {
            EchoOf(event.key == kEcho6Key ? ScanAddress::Family::V6 : ScanAddress::Family::V4).Receive(echoed);
            continue;
        }
        const auto found = m_ports.find(event.key);
        if (found == m_ports.end())
            continue;
        const int result = found->second->OnReady();
        if (result == kPortPending)
            continue;
        m_events->Unwatch(found->second->Descriptor());
        m_ports.erase(found);
        answers.push_back({event.key, Echo::Silent, result, {}});
    }
    // Replies that are in beat their deadlines, even those not yet read.
    if (!due.empty()) {
        for (ScanEcho* echo : {m_echo4.get(), m_echo6.get()}) {
            if (echo)
                echo->Receive(echoed);
        }
    }
    for (const auto& [tag, alive] : echoed) {
        if (m_echoes.erase(tag))
            answers.push_back({tag, alive ? Echo::Alive : Echo::Silent, 0, {}});
    }
    for (const quint64 tag : due) {
        if (const auto echo = m_echoes.find(tag); echo != m_echoes.end()) {
            EchoOf(echo->second).Forget(tag);
            m_echoes.erase(echo);
            answers.push_back({tag, Echo::Silent, 0, {}});
        } else if (const auto port = m_ports.find(tag); port != m_ports.end()) {
            m_events->Unwatch(port->second->Descriptor());
            answers.push_back({tag, Echo::Silent, port->second->OnTimeOut(), {}});
            m_ports.erase(port);
        }
    }
    TakeNames(answers);
}

void SystemScanProbes::EndRun()
{
    m_namePool.reset();
    m_ports.clear();
    m_echoes.clear();
    m_answered.clear();
    m_named.clear();
    m_namesAsked = 0;
    m_echo4.reset();
    m_echo6.reset();
    m_events.reset();
    m_reported = false;
}
