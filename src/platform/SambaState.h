#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// What the SMB server reports of its clients at one moment (its status
// tool's JSON form): sessions, their share connections and the files open
// through them. A server process (pid) serves one client connection.
struct SambaState
{
    struct Session
    {
        QString id;
        qint64 pid = 0;
        QString userName;
        QString machine; // the client's address
    };
    struct Connection
    {
        QString service; // the share's name
        QString sessionId;
        qint64 pid = 0;
        QString machine;
        QDateTime connectedAt;
    };
    struct Open
    {
        QString path; // the share's path and the file's name
        qint64 pid = 0;
        std::uint32_t shareFileId = 0;
        std::uint32_t accessMask = 0;
        std::uint32_t uid = 0;

        // The id the server's RPC interface names the open by.
        std::uint32_t FileId() const { return std::uint32_t((quint64(pid) << 16) | shareFileId); }
    };

    QList<Session> sessions;
    QList<Connection> connections;
    QList<Open> opens;

    // Null for JSON that is not the status tool's.
    static std::optional<SambaState> Parse(const QByteArray& json);

    // The fields above and nothing else of the server's report: what is
    // handed to a user who may not read the server. FromCompact is null
    // for an object that is not of that form.
    QJsonObject ToCompact() const;
    static std::optional<SambaState> FromCompact(const QJsonObject& compact);

    const Session* SessionById(const QString& id) const;
    const Session* SessionByPid(qint64 pid) const;
};
