#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The shares the SMB server offers: those of its configuration (its file
// and its registry, as the configuration checker prints them) and the
// user shares, one small file each in the user-share folder.
struct SambaShare
{
    QString name;
    QString path;
    QString comment;
    bool readOnly = true;
    bool printable = false;
};

class SambaShares
{
public:
    // The checker's output: the shares, and where the user shares are
    // when the server serves any (it prints only settings that differ
    // from their defaults).
    struct Configuration
    {
        QList<SambaShare> shares;
        QString userSharePath = QStringLiteral("/var/lib/samba/usershares");
        bool userShares = true; // "usershare max shares" is not 0
    };
    static Configuration ParseConfiguration(const QByteArray& text);
    // The fields above and nothing else of the configuration: what is
    // handed to a user who may not read it. Null for an object that is not
    // of that form.
    static QJsonObject ToCompact(const Configuration& configuration);
    static std::optional<Configuration> FromCompact(const QJsonObject& compact);

    // One user-share file ("path=", "comment=", "usershare_acl=", and
    // "sharename=" for the name's case); `fileName` is the share's name in
    // lower case. Writable when the access list grants full control to
    // anyone.
    static SambaShare ParseUserShare(const QString& fileName, const QByteArray& text);
    // Every user share in `folder`.
    static QList<SambaShare> ReadUserShares(const QString& folder);
};
