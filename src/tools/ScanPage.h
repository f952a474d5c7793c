#pragma once

#include "pages/PageWorker.h"
#include "tools/PortList.h"
#include "tools/ScanEngine.h"
#include "tools/ScanSettings.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

class IpHelper;
class RowItem;
class ScanProbes;

// The port scanner (page 20): for each address of a range, whether it
// answers an echo, optionally its name and which ports of the list are
// open, one row per address in ascending order. Runs once per Start.
class ScanPage : public PageWorker, private ScanEngine::Sink
{
public:
    explicit ScanPage(const IpHelper& ipHelper);
    // With the network questions answered elsewhere (tests).
    explicit ScanPage(std::unique_ptr<ScanProbes> probes);
    ~ScanPage() override;

    // The four settings and the port list, in "Settings\Scanner".
    void SaveSettings() override;
    void LoadSettings() override;
    void ClearRows() override;
    // `first` and `last`: quint32 IPv4 addresses in host byte order, or the
    // texts of addresses of either family (see ScanRange). A range that
    // cannot be scanned is reported and the run ends. Nothing happens while
    // a scan runs.
    int Start(const QVariant& first = {}, const QVariant& last = {}) override;

    ScanSettings& Settings() { return m_settings; }
    PortList& Ports() { return m_ports; }

    // The range of the last Start, as Start took it.
    std::pair<QVariant, QVariant> Range()
    {
        const std::lock_guard guard(m_rangeLock);
        return {m_first, m_last};
    }
    // False when the last scan could not send echo requests at all or its
    // range was refused.
    bool LastRunSucceeded() const { return m_lastRunSucceeded.load(); }

private:
    static int Worker(PageWorker* page);
    void Scan();
    void Progress(const QList<ScanEngine::Host>& finished, const std::optional<ScanAddress>& probing) override;

    std::unique_ptr<ScanProbes> m_probes;
    ScanSettings m_settings;
    PortList m_ports;
    std::mutex m_rangeLock;
    QVariant m_first; // m_rangeLock
    QVariant m_last;  // m_rangeLock
    std::atomic<bool> m_lastRunSucceeded{true};
    RowItem* m_progressRow = nullptr; // the update lock
};
