#pragma once

#include "pages/PageIds.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <utility>

// When and on what the scheduler starts one tool, as stored under
// "Settings\Schedule" with the tool's word ("Scanner", "Ping", "Trace") in
// front of each value name.
struct ToolSchedule
{
    enum AddressSource { kSingleHost = 0, kHostRange = 1, kHostList = 2 };
    enum IntervalUnit { kDays = 0, kHours = 1, kMinutes = 2, kSeconds = 3 };
    static constexpr int kMinInterval = 1;
    static constexpr int kMaxInterval = 65535;
    static constexpr int kMaxSingleAddress = 255; // characters

    bool enabled = false;
    int addressSource = kSingleHost;
    QString singleAddress;
    // The range's ends: an IPv4 end as a number (host byte order), an IPv6
    // one as typed (with its zone) in the text beside it, the number then 0.
    // Use Range and SetRange.
    quint32 rangeStart = 0;
    quint32 rangeEnd = 0;
    QString rangeStartV6;
    QString rangeEndV6;
    QStringList hosts;
    QDateTime startTime;
    QDateTime stopTime;
    QDateTime nextTime;
    bool repeat = false;
    int interval = kMinInterval;
    int intervalUnit = kDays;
    bool hasStopTime = false;

    // Absent values take their defaults; an absent or damaged time is `now`.
    // Values the options page never writes are read soundly: an interval
    // outside 1-65535 as the nearest bound, a unit outside 0-3 and an
    // address source outside 0-2 as their defaults (days, single host).
    void Load(const QString& toolWord, const QDateTime& now);
    // List entries past the count stay in the store.
    void Save(const QString& toolWord) const;

    // The first repetition after `now`: missed ones are skipped. A repeat in
    // days keeps the start time's local time of day across daylight-saving
    // changes; one in hours, minutes or seconds keeps its interval in
    // elapsed time.
    QDateTime NextAfter(const QDateTime& now) const;

    // The range's ends as the scanner's Start takes them: a quint32 IPv4
    // address or the text of an IPv6 one.
    std::pair<QVariant, QVariant> Range() const;
    void SetRange(const QVariant& first, const QVariant& last);

    bool operator==(const ToolSchedule&) const = default;
};

// The scheduler's tools by their page ids, and the word their values carry.
namespace ScheduleTools {

// Scanner, ping, trace: the order of a pass.
inline constexpr int kIds[] = {kPageScan, kPagePing, kPageTrace};
// Index 0-2 into the scheduler's tables; -1 for an id that is no tool.
int Index(int toolId);
QString Word(int toolId);

} // namespace ScheduleTools
