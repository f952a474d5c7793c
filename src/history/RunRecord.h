#pragma once

#include "pages/RowCells.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One listed row of a stored run: what the page showed, nothing more.
struct RunRow
{
    int indent = 0;
    int image = -1;
    QStringList cells;

    RowCells ToCells() const;
    static RunRow FromCells(const RowCells& cells, int indent);
    bool operator==(const RunRow&) const = default;
};

// Who started a run: the users of the history tell scheduled runs apart,
// since only those are compared with their predecessor on their own.
enum class RunOrigin { Hand, Schedule, Snapshot };

// One run of the scanner, ping or trace, as the history keeps it.
struct RunRecord
{
    qint64 id = 0;          // 0 until stored
    int tool = 0;           // the tool's page id: 20, 21 or 22
    QString target;         // the host, or "first - last" for the scanner
    RunOrigin origin = RunOrigin::Hand;
    QJsonObject settings;   // what the run was made with
    QDateTime started;
    QDateTime ended;
    QStringList columns;
    QList<RunRow> rows;     // in list order, children after their parent
};

namespace RunTools {

// "Scanner", "Ping", "Trace" (the navigation's names); empty for another id.
QString Name(int tool);
// The page id for a name in any case; nullopt for another name.
std::optional<int> Named(const QString& name);
inline constexpr int kAll[] = {20, 21, 22};

QString OriginName(RunOrigin origin);
std::optional<RunOrigin> OriginNamed(const QString& name);

// The scanner's target text for a range as the scanner's Start takes it:
// IPv4 addresses in host byte order, or address texts of either family.
QString RangeTarget(const QVariant& first, const QVariant& last);

} // namespace RunTools
