#include "history/RunDiff.h"

#include "pages/PageIds.h"
#include "util/StringTable.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

namespace {

constexpr int kKindTexts = 383; // 383 to 389, in the order of Kind
constexpr int kHopText = 390;   // "hop %1"
constexpr int kAliveImage = 0;  // the scanner's answering host
constexpr int kPingReplyImage = 4;
constexpr int kPingSummaryImage = 2; // the figures of a run until stopped, not a request
constexpr int kTraceAnswerImage = 0;

// What one listed thing of a run says about itself.
struct Entry
{
    bool alive = false;
    QString name;
    QStringList ports;
    std::optional<double> rtt;  // ms
    std::optional<double> loss; // percent
};

// Keys in list order with their entries.
struct Entries
{
    QStringList order;
    QHash<QString, Entry> byKey;

    void Add(const QString& key, const Entry& entry)
    {
        if (!byKey.contains(key))
            order << key;
        byKey.insert(key, entry);
    }
};

QString Cell(const RunRow& row, int col)
{
    return row.cells.value(col);
}

// "12 ms" -> 12; nullopt for a text without a leading number.
std::optional<double> Milliseconds(const QString& text)
{
    bool ok = false;
    const double value = text.section(u' ', 0, 0).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

Entries ScanEntries(const RunRecord& run)
{
    Entries entries;
    for (const RunRow& row : run.rows) {
        if (row.indent != 0 || row.image < 0)
            continue; // the progress row of a run cut short
        Entry entry;
        entry.alive = row.image == kAliveImage;
        if (entry.alive) {
            entry.name = Cell(row, 1);
            entry.ports = Cell(row, 2).split(u',', Qt::SkipEmptyParts);
        }
        entries.Add(Cell(row, 0), entry);
    }
    return entries;
}

// Ping: one entry per host row, from its replies.
Entries PingEntries(const RunRecord& run)
{
    Entries entries;
    for (qsizetype i = 0; i < run.rows.size(); ++i) {
        if (run.rows[i].indent != 0)
            continue;
        int sent = 0;
        int answered = 0;
        double total = 0;
        QStringList from;
        for (qsizetype j = i + 1; j < run.rows.size() && run.rows[j].indent > 0; ++j) {
            const RunRow& reply = run.rows[j];
            if (reply.image == kPingSummaryImage)
                continue;
            ++sent;
            if (reply.image != kPingReplyImage)
                continue;
            ++answered;
            total += Milliseconds(Cell(reply, 2)).value_or(0);
            if (!from.contains(Cell(reply, 0)))
                from << Cell(reply, 0);
        }
        Entry entry;
        entry.alive = answered > 0;
        entry.name = from.join(u',');
        if (answered > 0)
            entry.rtt = total / answered;
        if (sent > 0)
            entry.loss = 100.0 * (sent - answered) / sent;
        entries.Add(Cell(run.rows[i], 0), entry);
    }
    return entries;
}

// Trace: one entry per hop, by its place under the host row.
Entries TraceEntries(const RunRecord& run)
{
    Entries entries;
    int hop = 0;
    for (const RunRow& row : run.rows) {
        if (row.indent == 0) {
            hop = 0;
            continue;
        }
        ++hop;
        Entry entry;
        entry.alive = row.image == kTraceAnswerImage && row.cells.size() >= 3;
        if (entry.alive) {
            entry.name = Cell(row, 0);
            entry.rtt = Milliseconds(Cell(row, 2));
        }
        entries.Add(LoadString(kHopText).arg(hop), entry);
    }
    return entries;
}

Entries EntriesOf(const RunRecord& run)
{
    switch (run.tool) {
    case kPageScan:
        return ScanEntries(run);
    case kPagePing:
        return PingEntries(run);
    default:
        return TraceEntries(run);
    }
}

QString Number(double value)
{
    return QString::number(std::lround(value));
}

void CompareAlive(const QString& key, const Entry& was, const Entry& now, const RunDiff::Thresholds& limits,
                  QList<RunDiff::Change>& changes)
{
    using RunDiff::Kind;
    if (was.name != now.name)
        changes.append({Kind::NameChanged, key, was.name, now.name});
    for (const QString& port : now.ports) {
        if (!was.ports.contains(port))
            changes.append({Kind::PortOpened, key, {}, port});
    }
    for (const QString& port : was.ports) {
        if (!now.ports.contains(port))
            changes.append({Kind::PortClosed, key, port, {}});
    }
    if (was.rtt && now.rtt && std::abs(*now.rtt - *was.rtt) > limits.rttMs)
        changes.append({Kind::RttChanged, key, Number(*was.rtt) + QStringLiteral(" ms"),
                        Number(*now.rtt) + QStringLiteral(" ms")});
}

} // namespace

QList<RunDiff::Change> RunDiff::Compare(const RunRecord& before, const RunRecord& after, const Thresholds& limits)
{
    const Entries was = EntriesOf(before);
    const Entries now = EntriesOf(after);
    QList<Change> changes;
    for (const QString& key : now.order) {
        const Entry& entry = now.byKey[key];
        const auto earlier = was.byKey.constFind(key);
        const bool wasAlive = earlier != was.byKey.cend() && earlier->alive;
        if (entry.alive && !wasAlive)
            changes.append({Kind::HostNew, key, {}, entry.name});
        else if (!entry.alive && wasAlive)
            changes.append({Kind::HostGone, key, earlier->name, {}});
        else if (entry.alive)
            CompareAlive(key, *earlier, entry, limits, changes);
        if (earlier != was.byKey.cend() && earlier->loss && entry.loss
            && std::abs(*entry.loss - *earlier->loss) > limits.lossPercent)
            changes.append({Kind::LossChanged, key, Number(*earlier->loss) + u'%', Number(*entry.loss) + u'%'});
    }
    for (const QString& key : was.order) {
        const Entry& entry = was.byKey[key];
        if (entry.alive && !now.byKey.contains(key))
            changes.append({Kind::HostGone, key, entry.name, {}});
    }
    return changes;
}

QString RunDiff::KindName(Kind kind)
{
    static const char* const kNames[] = {"host-new",    "host-gone",   "port-opened", "port-closed",
                                         "name-changed", "rtt-changed", "loss-changed"};
    return QLatin1String(kNames[int(kind)]);
}

QString RunDiff::KindText(Kind kind)
{
    return LoadString(kKindTexts + int(kind));
}
