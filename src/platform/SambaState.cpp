#include "platform/SambaState.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Numbers arrive as JSON numbers or as decimal or hex strings, depending on
// the field.
quint64 NumberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return quint64(value.toDouble());
    bool ok = false;
    const QString text = value.toString();
    const quint64 number = text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(&ok, 16)
                                                                 : text.toULongLong(&ok, 10);
    return ok ? number : 0;
}

qint64 PidOf(const QJsonObject& record)
{
    return qint64(NumberOf(record.value(QLatin1String("server_id")).toObject().value(QLatin1String("pid"))));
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
                 .shareFileId = std::uint32_t(NumberOf(record.value(QLatin1String("share_file_id")))),
                 .accessMask = std::uint32_t(
                     NumberOf(record.value(QLatin1String("access_mask")).toObject().value(QLatin1String("hex")))),
                 .uid = std::uint32_t(NumberOf(record.value(QLatin1String("uid"))))});
        }
    }
    return state;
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
