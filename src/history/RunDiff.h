#pragma once

#include "history/RunRecord.h"

#include <QList>
#include <QString>

// What changed from one run of a tool to a later one on the same target.
// What a run is made of depends on the tool: the scanner's addresses, ping's
// host, trace's hops (by hop number).
namespace RunDiff {

enum class Kind {
    HostNew,     // answers now, did not before (or was not listed)
    HostGone,    // answered before, does not now
    PortOpened,
    PortClosed,
    NameChanged, // host name, reply address, or the router at a hop
    RttChanged,  // mean round-trip time, beyond the threshold
    LossChanged, // share of requests without an answer, beyond the threshold
};

struct Change
{
    Kind kind;
    QString key;    // the address, the host, or "hop N"
    QString before; // empty where the kind has no before (a new host)
    QString after;
    bool operator==(const Change&) const = default;
};

struct Thresholds
{
    int rttMs = 50;
    int lossPercent = 25;
};

// In the order of the later run's rows, the earlier run's gone entries last.
QList<Change> Compare(const RunRecord& before, const RunRecord& after, const Thresholds& thresholds);

// "host-new", "port-opened" ...: the JSON form's names.
QString KindName(Kind kind);
// "New host", "Port opened" ...: the texts people read.
QString KindText(Kind kind);

} // namespace RunDiff
