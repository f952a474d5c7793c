#pragma once

#include "platform/NetApiRecords.h"
#include "util/PlatformFamily.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PlatformModules;

// Both LAN-manager modules as fakes serving the same records: the NT
// family's (blocks the caller frees) and the 9x family's (the two-call
// protocol into the caller's buffer).
namespace FakeLan {

struct Share
{
    QString name;
    DWORD type = 0;
    QString remark;
    QString path;
    DWORD permissions = 0;
    unsigned short flags = 0;
    QString rwPassword;
};

struct Session
{
    QString computer;
    QString user;
    DWORD count = 0;
    DWORD time = 0;
    DWORD idle = 0;
    unsigned long key = 0;
};

struct File
{
    DWORD id = 0;
    DWORD permissions = 0;
    QString path;
    QString user;
    QString share;
};

struct Server
{
    QList<Share> shares;
    QList<Session> sessions;
    QList<File> files;
    // By qualifier: the names it lists (share names under "\\PC", user
    // names under a share).
    QMap<QString, QStringList> connections;
    // Every call answers this when non-zero.
    NET_API_STATUS failWith = 0;
    // The 9x second call answers this when non-zero.
    NET_API_STATUS secondCallStatus = 0;
    // Entries added between the 9x counting call and the reading call.
    int growBy = 0;

    int calls9x = 0;
    unsigned short lastBufferSize = 0;
    int buffersFreed = 0;
    QStringList deletedShares;
    // "computer|user" (user "<null>" when none), or "computer|key" on 9x.
    QStringList deletedSessions;
    QList<DWORD> closedFiles;
};

Server& TheServer();
void Reset();

// A set with both modules registered.
std::unique_ptr<PlatformModules> Modules();

// The platform family the LAN operations see while it lives.
class Family : public PlatformIdProvider
{
public:
    // 1 the 9x family, 2 the NT family, 0 neither; nullopt: no answer.
    explicit Family(std::optional<int> id);
    ~Family() override;
    bool GetPlatformId(int& platformId, int& errorCode) const override;

private:
    std::optional<int> m_id;
    const PlatformIdProvider* m_previous;
};

} // namespace FakeLan
