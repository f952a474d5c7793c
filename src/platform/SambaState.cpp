#include "platform/SambaState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Numbers arrive as JSON numbers or as decimal or hex strings, depending on
// the field. One that is not a whole number from 0 to `most` reads as 0: a
// double outside the target's range has no defined conversion.
quint64 NumberOf(const QJsonValue& value, quint64 most)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // 2^64 is exact as a double, unlike `most` itself at that size.
        constexpr double kPast64Bits = 18446744073709551616.0;
        if (!(number >= 0 && number < kPast64Bits) || number != std::trunc(number))
            return 0;
        const quint64 whole = quint64(number);
        return whole <= most ? whole : 0;
    }
    bool ok = false;
    const QString text = value.toString();
    const quint64 number = text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(&ok, 16)
                                                                 : text.toULongLong(&ok, 10);
    return ok && number <= most ? number : 0;
}

std::uint32_t Number32Of(const QJsonValue& value)
{
    return std::uint32_t(NumberOf(value, std::numeric_limits<std::uint32_t>::max()));
}

qint64 PidOf(const QJsonObject& record)
{
    // Process ids are positive 32-bit numbers.
    return qint64(NumberOf(record.value(QLatin1String("server_id")).toObject().value(QLatin1String("pid")),
                           std::numeric_limits<std::int32_t>::max()));
}

QString PathOf(const QJsonObject& file, const QString& key)
{
    const QString servicePath = file.value(QLatin1String("service_path")).toString();
    const QString name = file.value(QLatin1String("filename")).toString();
    if (servicePath.isEmpty() || name.isEmpty())
        return key;
    // The share's root itself is open as ".".
    if (name == QLatin1String("."))
        return servicePath;
    return servicePath.endsWith(u'/') ? QString(servicePath + name) : QString(servicePath + u'/' + name);
}

} // namespace

std::optional<SambaState> SambaState::Parse(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (!root.contains(QLatin1String("sessions")) && !root.contains(QLatin1String("tcons")))
        return std::nullopt;

    SambaState state;
    const QJsonObject sessions = root.value(QLatin1String("sessions")).toObject();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        const QJsonObject record = it.value().toObject();
        state.sessions.append({.id = record.value(QLatin1String("session_id")).toString(it.key()),
                               .pid = PidOf(record),
                               .userName = record.value(QLatin1String("username")).toString(),
                               .machine = record.value(QLatin1String("remote_machine")).toString()});
    }
    const QJsonObject tcons = root.value(QLatin1String("tcons")).toObject();
    for (auto it = tcons.begin(); it != tcons.end(); ++it) {
        const QJsonObject record = it.value().toObject();
        state.connections.append(
            {.service = record.value(QLatin1String("service")).toString(),
             .sessionId = record.value(QLatin1String("session_id")).toString(),
             .pid = PidOf(record),
             .machine = record.value(QLatin1String("machine")).toString(),
             .connectedAt = QDateTime::fromString(record.value(QLatin1String("connected_at")).toString(),
                                                  Qt::ISODateWithMs)});
    }
    // Missing until a client first connected.
    const QJsonObject files = root.value(QLatin1String("open_files")).toObject();
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QJsonObject fileRecord = file.value().toObject();
        const QString path = PathOf(fileRecord, file.key());
        const QJsonObject opens = fileRecord.value(QLatin1String("opens")).toObject();
        for (auto open = opens.begin(); open != opens.end(); ++open) {
            const QJsonObject record = open.value().toObject();
            state.opens.append(
                {.path = path,
                 .pid = PidOf(record),
                 // The server counts opens in 64 bits; its RPC id keeps the low 32.
                 .shareFileId = std::uint32_t(NumberOf(record.value(QLatin1String("share_file_id")),
                                                       std::numeric_limits<quint64>::max())),
                 .accessMask =
                     Number32Of(record.value(QLatin1String("access_mask")).toObject().value(QLatin1String("hex"))),
                 .uid = Number32Of(record.value(QLatin1String("uid")))});
        }
    }
    return state;
}

namespace {

// Keys of the compact form.
const QLatin1String kSessions("sessions");
const QLatin1String kConnections("connections");
const QLatin1String kOpens("opens");
const QLatin1String kId("id");
const QLatin1String kPid("pid");
const QLatin1String kUser("user");
const QLatin1String kMachine("machine");
const QLatin1String kService("service");
const QLatin1String kSession("session");
const QLatin1String kConnectedAt("connected_at");
const QLatin1String kPath("path");
const QLatin1String kShareFileId("share_file_id");
const QLatin1String kAccessMask("access_mask");
const QLatin1String kUid("uid");

// A whole number from 0 to `most`, else nullopt (no conversion of a double
// out of range).
std::optional<qint64> Whole(const QJsonValue& value, qint64 most)
{
    const qint64 number = value.toInteger(-1);
    return number >= 0 && number <= most ? std::optional<qint64>(number) : std::nullopt;
}

template <typename Record, typename Read>
bool ReadArray(const QJsonValue& value, QList<Record>& records, Read read)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue& item : value.toArray()) {
        std::optional<Record> record = read(item.toObject());
        if (!record)
            return false;
        records.append(std::move(*record));
    }
    return true;
}

} // namespace

QJsonObject SambaState::ToCompact() const
{
    QJsonArray sessionArray;
    for (const Session& session : sessions)
        sessionArray.append(QJsonObject{{kId, session.id}, {kPid, session.pid}, {kUser, session.userName},
                                        {kMachine, session.machine}});
    QJsonArray connectionArray;
    for (const Connection& connection : connections)
        connectionArray.append(QJsonObject{{kService, connection.service},
                                           {kSession, connection.sessionId},
                                           {kPid, connection.pid},
                                           {kMachine, connection.machine},
                                           {kConnectedAt, connection.connectedAt.toString(Qt::ISODateWithMs)}});
    QJsonArray openArray;
    for (const Open& open : opens)
        openArray.append(QJsonObject{{kPath, open.path},
                                     {kPid, open.pid},
                                     {kShareFileId, qint64(open.shareFileId)},
                                     {kAccessMask, qint64(open.accessMask)},
                                     {kUid, qint64(open.uid)}});
    return {{kSessions, sessionArray}, {kConnections, connectionArray}, {kOpens, openArray}};
}

std::optional<SambaState> SambaState::FromCompact(const QJsonObject& compact)
{
    constexpr qint64 kMostPid = std::numeric_limits<std::int32_t>::max();
    constexpr qint64 kMost32 = std::numeric_limits<std::uint32_t>::max();
    SambaState state;
    const bool read =
        ReadArray(compact.value(kSessions), state.sessions,
                  [](const QJsonObject& o) -> std::optional<Session> {
                      const std::optional<qint64> pid = Whole(o.value(kPid), kMostPid);
                      if (!pid)
                          return std::nullopt;
                      return Session{o.value(kId).toString(), *pid, o.value(kUser).toString(),
                                     o.value(kMachine).toString()};
                  })
        && ReadArray(compact.value(kConnections), state.connections,
                     [](const QJsonObject& o) -> std::optional<Connection> {
                         const std::optional<qint64> pid = Whole(o.value(kPid), kMostPid);
                         if (!pid)
                             return std::nullopt;
                         return Connection{o.value(kService).toString(), o.value(kSession).toString(), *pid,
                                           o.value(kMachine).toString(),
                                           QDateTime::fromString(o.value(kConnectedAt).toString(), Qt::ISODateWithMs)};
                     })
        && ReadArray(compact.value(kOpens), state.opens, [](const QJsonObject& o) -> std::optional<Open> {
               const std::optional<qint64> pid = Whole(o.value(kPid), kMostPid);
               const std::optional<qint64> id = Whole(o.value(kShareFileId), kMost32);
               const std::optional<qint64> mask = Whole(o.value(kAccessMask), kMost32);
               const std::optional<qint64> uid = Whole(o.value(kUid), kMost32);
               if (!pid || !id || !mask || !uid)
                   return std::nullopt;
               return Open{o.value(kPath).toString(), *pid, std::uint32_t(*id), std::uint32_t(*mask),
                           std::uint32_t(*uid)};
           });
    return read ? std::optional<SambaState>(std::move(state)) : std::nullopt;
}

const SambaState::Session* SambaState::SessionById(const QString& id) const
{
    for (const Session& session : sessions) {
        if (session.id == id)
            return &session;
    }
    return nullptr;
}

const SambaState::Session* SambaState::SessionByPid(qint64 pid) const
{
    for (const Session& session : sessions) {
        if (session.pid == pid)
            return &session;
    }
    return nullptr;
}
