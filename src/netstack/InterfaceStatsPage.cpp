#include "netstack/InterfaceStatsPage.h"

#include "netstack/InterfaceTexts.h"
#include "netstack/IpHelper.h"
#include "netstack/ParameterRows.h"
#include "netstack/SizeProbe.h"
#include "pages/PageIds.h"
#include "core/AppMessages.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <QDateTime>

#include <array>
#include <memory>
#include <unordered_map>

namespace {

constexpr int kSummaryImage = 2;
constexpr int kInterfaceImage = 3;
constexpr int kStatusPane = 2;
constexpr int kTrafficText = 120; // "Received %s bytes, sent %s bytes"
constexpr int kRateUnitText = 436; // "B/s"

enum Traffic
{
    kTrafficNone = 0,
    kTrafficReceived = 1,
    kTrafficSent = 2,
    kTrafficBoth = 3
};

struct Counter
{
    int labelId;
    DWORD MIB_IFROW::*field;
};

constexpr std::array<Counter, 12> kCounters{{
    {62120, &MIB_IFROW::dwInOctets},
    {62121, &MIB_IFROW::dwInUcastPkts},
    {62122, &MIB_IFROW::dwInNUcastPkts},
    {62123, &MIB_IFROW::dwInDiscards},
    {62124, &MIB_IFROW::dwInErrors},
    {62125, &MIB_IFROW::dwInUnknownProtos},
    {62126, &MIB_IFROW::dwOutOctets},
    {62127, &MIB_IFROW::dwOutUcastPkts},
    {62128, &MIB_IFROW::dwOutNUcastPkts},
    {62129, &MIB_IFROW::dwOutDiscards},
    {62130, &MIB_IFROW::dwOutErrors},
    {62131, &MIB_IFROW::dwOutQLen},
}};
constexpr std::size_t kReceivedOctets = 0;
constexpr std::size_t kSentOctets = 6;

using Sums = std::array<DWORD, kCounters.size()>;

// The text's "%s" markers replaced by `values`, in order.
QString FillIn(QString text, std::initializer_list<QString> values)
{
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

void InsertInterfaceRow(RowTree& tree, int image)
{
    RowCells cells(1);
    cells.SetImage(image);
    RowItem* row = tree.InsertItem(cells);
    for (const Counter& counter : kCounters)
        ParameterRows::InsertLabelled(tree, row, counter.labelId);
}

void WriteCounters(RowTree& tree, RowItem* row, const Sums& values)
{
    const std::vector<RowItem*> children = ParameterRows::Slots(tree, row, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        tree.SetItemText(children[i], 1, FormatThousands(values[i]));
}

} // namespace

InterfaceStatsPage::InterfaceStatsPage(const IpHelper& ipHelper)
    : InfoPage(kPageInterfaceStats, Runs::Periodically, true), m_ipHelper(ipHelper)
{
    m_graph.SetUnit(LoadString(kRateUnitText), true);
    m_clock.start();
}

bool InterfaceStatsPage::BuildPass(RowTree& tree)
{
    Sums totals{};
    SizeProbe probe;
    const auto read = [this](void* buffer, ULONG* size) {
        return m_ipHelper.GetIfTable(static_cast<MIB_IFTABLE*>(buffer), size, buffer ? FALSE : TRUE);
    };
    switch (probe.Read(read, ERROR_INSUFFICIENT_BUFFER)) {
    case SizeProbe::kProbeRefused:
        // Reported as zero totals; the rows keep their last values.
        m_throughput.AddLost(QDateTime::currentMSecsSinceEpoch());
        ReportTraffic({0, 0});
        return true;
    case SizeProbe::kNoMemory:
        return false;
    case SizeProbe::kReadFailed:
        // The table changed between probe and read: skip this pass without
        // reporting, rather than flash zero totals in the status bar.
        m_throughput.AddLost(QDateTime::currentMSecsSinceEpoch());
        return true;
    case SizeProbe::kRead:
        break;
    }
    const DWORD entries = probe.EntryCount<MIB_IFTABLE>();
    if (entries == 0)
        return false;

    if (tree.GetChildCount(ROW_ROOT) != static_cast<int>(entries) + 1) {
        PrepareTree(tree);
        InsertInterfaceRow(tree, kSummaryImage);
        for (DWORD i = 0; i < entries; ++i)
            InsertInterfaceRow(tree, kInterfaceImage);
    }

    const std::vector<RowItem*> rows = ParameterRows::Slots(tree, ROW_ROOT, entries + 1);
    tree.LoadItemText(rows[0], 0, 62100); // "Summary"
    const MIB_IFTABLE* table = probe.As<MIB_IFTABLE>();
    std::vector<InterfaceThroughput::Reading> readings;
    readings.reserve(entries);
    for (DWORD i = 0; i < entries; ++i) {
        const MIB_IFROW& entry = table->table[i];
        readings.push_back({entry.dwIndex, InterfaceTexts::Description(entry)});
        Sums values{};
        for (std::size_t c = 0; c < kCounters.size(); ++c) {
            values[c] = entry.*(kCounters[c].field);
            totals[c] += values[c]; // unsigned: wraps at 2^32 like the counters
        }
        tree.SetItemText(rows[i + 1], 0, readings.back().name);
        WriteCounters(tree, rows[i + 1], values);
    }
    WriteCounters(tree, rows[0], totals);
    FeedGraph(readings);
    ReportTraffic({totals[kReceivedOctets], totals[kSentOctets]});
    return true;
}

void InterfaceStatsPage::FeedGraph(std::vector<InterfaceThroughput::Reading>& readings)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    MIB_IF_TABLE2* table = nullptr;
    if (m_ipHelper.GetIfTable2(&table) != NO_ERROR || !table) {
        m_throughput.AddLost(now);
        return;
    }
    const auto release = [this](MIB_IF_TABLE2* read) { m_ipHelper.FreeMibTable(read); };
    const std::unique_ptr<MIB_IF_TABLE2, decltype(release)> owner(table, release);
    std::unordered_map<NET_IFINDEX, const MIB_IF_ROW2*> byIndex;
    for (ULONG i = 0; i < table->NumEntries; ++i)
        byIndex.emplace(table->Table[i].InterfaceIndex, &table->Table[i]);
    for (InterfaceThroughput::Reading& reading : readings) {
        const auto found = byIndex.find(reading.index);
        if (found == byIndex.end()) {
            // Removed between the two reads: a break this once, rather
            // than end its lines while the rows still show it.
            m_throughput.AddLost(now);
            return;
        }
        reading.received = found->second->InOctets;
        reading.sent = found->second->OutOctets;
    }
    m_throughput.Add(readings, now, m_clock.elapsed());
}

void InterfaceStatsPage::ReportTraffic(const Totals& totals)
{
    const bool receivedChanged = !m_reported || m_reported->received != totals.received;
    const bool sentChanged = !m_reported || m_reported->sent != totals.sent;
    if (!receivedChanged && !sentChanged) {
        PostAppMessage(WM_TRAFFIC, kTrafficNone, 0);
        return;
    }
    m_reported = totals;
    const QString text = FillIn(LoadString(kTrafficText),
                                {FormatThousands(totals.received), FormatThousands(totals.sent)});
    SendAppMessage(WM_SET_STATUS_TEXT, kStatusPane, 0, text);
    const int change = receivedChanged && sentChanged ? kTrafficBoth
        : receivedChanged                             ? kTrafficReceived
                                                      : kTrafficSent;
    PostAppMessage(WM_TRAFFIC, change, 0);
}
