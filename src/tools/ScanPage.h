#pragma once

#include "pages/PageWorker.h"
#include "tools/PortList.h"
#include "tools/ScanEngine.h"
#include "tools/ScanSettings.h"

#include <atomic>
#include <memory>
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
    // `first` and `last`: quint32 addresses in host byte order. A last
    // address of 0 stands for the first address's last octet, so nothing is
    // scanned from 0.0.1.0 up. Nothing happens while a scan runs.
    int Start(const QVariant& first = {}, const QVariant& last = {}) override;

    ScanSettings& Settings() { return m_settings; }
    PortList& Ports() { return m_ports; }

    // The range of the last Start, host byte order.
    std::pair<quint32, quint32> Range() const { return {m_first.load(), m_last.load()}; }
    // False when the last scan could not send echo requests at all.
    bool LastRunSucceeded() const { return m_lastRunSucceeded.load(); }

private:
    static int Worker(PageWorker* page);
    void Scan();
    void Progress(const QList<ScanEngine::Host>& finished, std::optional<quint32> probing) override;

    std::unique_ptr<ScanProbes> m_probes;
    ScanSettings m_settings;
    PortList m_ports;
    std::atomic<quint32> m_first{0};
    std::atomic<quint32> m_last{0};
    std::atomic<bool> m_lastRunSucceeded{true};
    RowItem* m_progressRow = nullptr; // the update lock
};
