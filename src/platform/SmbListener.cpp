#include "platform/SmbListener.h"

#include "platform/SystemPaths.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace {

constexpr quint16 kSmbPort = 445;
constexpr quint16 kNetbiosSessionPort = 139;
constexpr char kTcpListenState[] = "0A";

} // namespace

bool SmbListener::Listens()
{
    // "sl local_address rem_address st ..."
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const QList<QByteArray> lines = SystemPaths::Read(QString::fromLatin1(path)).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            if (fields.size() < 4 || fields[3] != kTcpListenState)
                continue;
            const qsizetype colon = fields[1].lastIndexOf(':');
            bool ok = false;
            const quint16 port = fields[1].mid(colon + 1).toUShort(&ok, 16);
            if (ok && colon > 0 && (port == kSmbPort || port == kNetbiosSessionPort))
                return true;
        }
    }
    return false;
}
