#include "platform/SambaShares.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace {

bool IsYes(const QString& value)
{
    const QString v = value.toLower();
    return v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("1");
}

// Parameter names compare without case, blanks or underscores.
QString Normalised(const QString& name)
{
    QString key = name.toLower();
    key.remove(u' ');
    key.remove(u'_');
    return key;
}

void Apply(SambaShare& share, const QString& key, const QString& value)
{
    if (key == QLatin1String("path"))
        share.path = value;
    else if (key == QLatin1String("comment"))
        share.comment = value;
    else if (key == QLatin1String("readonly"))
        share.readOnly = IsYes(value);
    else if (key == QLatin1String("writeable") || key == QLatin1String("writable") || key == QLatin1String("writeok"))
        share.readOnly = !IsYes(value);
    else if (key == QLatin1String("printable") || key == QLatin1String("printok"))
        share.printable = IsYes(value);
}

} // namespace

SambaShares::Configuration SambaShares::ParseConfiguration(const QByteArray& text)
{
    Configuration configuration;
    SambaShare* share = nullptr;
    bool inGlobal = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            inGlobal = name.compare(QLatin1String("global"), Qt::CaseInsensitive) == 0;
            share = nullptr;
            if (!inGlobal) {
                configuration.shares.append(SambaShare{});
                share = &configuration.shares.last();
                share->name = name;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = Normalised(line.left(equals));
        const QString value = line.mid(equals + 1).trimmed();
        if (share)
            Apply(*share, key, value);
        else if (inGlobal && key == QLatin1String("usersharepath"))
            configuration.userSharePath = value;
        else if (inGlobal && key == QLatin1String("usersharemaxshares"))
            configuration.userShares = value.toInt() > 0;
    }
    return configuration;
}

namespace {

const QLatin1String kShares("shares");
const QLatin1String kUserSharePath("usershare_path");
const QLatin1String kUserShares("usershares");
const QLatin1String kName("name");
const QLatin1String kPath("path");
const QLatin1String kComment("comment");
const QLatin1String kReadOnly("read_only");
const QLatin1String kPrintable("printable");

} // namespace

QJsonObject SambaShares::ToCompact(const Configuration& configuration)
{
    QJsonArray shares;
    for (const SambaShare& share : configuration.shares)
        shares.append(QJsonObject{{kName, share.name},
                                  {kPath, share.path},
                                  {kComment, share.comment},
                                  {kReadOnly, share.readOnly},
                                  {kPrintable, share.printable}});
    return {{kShares, shares}, {kUserSharePath, configuration.userSharePath}, {kUserShares, configuration.userShares}};
}

std::optional<SambaShares::Configuration> SambaShares::FromCompact(const QJsonObject& compact)
{
    if (!compact.value(kShares).isArray() || !compact.value(kUserSharePath).isString()
        || !compact.value(kUserShares).isBool())
        return std::nullopt;
    Configuration configuration;
    configuration.userSharePath = compact.value(kUserSharePath).toString();
    configuration.userShares = compact.value(kUserShares).toBool();
    for (const QJsonValue& item : compact.value(kShares).toArray()) {
        const QJsonObject share = item.toObject();
        configuration.shares.append({.name = share.value(kName).toString(),
                                     .path = share.value(kPath).toString(),
                                     .comment = share.value(kComment).toString(),
                                     .readOnly = share.value(kReadOnly).toBool(true),
                                     .printable = share.value(kPrintable).toBool()});
    }
    return configuration;
}

SambaShare SambaShares::ParseUserShare(const QString& fileName, const QByteArray& text)
{
    SambaShare share;
    share.name = fileName;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("path"))
            share.path = value;
        else if (key == QLatin1String("comment"))
            share.comment = value;
        else if (key == QLatin1String("sharename") && value.compare(fileName, Qt::CaseInsensitive) == 0)
            share.name = value;
        else if (key == QLatin1String("usershare_acl")) {
            for (const QString& entry : value.split(u',', Qt::SkipEmptyParts)) {
                if (entry.endsWith(QLatin1String(":F"), Qt::CaseInsensitive))
                    share.readOnly = false;
            }
        }
    }
    return share;
}

QList<SambaShare> SambaShares::ReadUserShares(const QString& folder)
{
    QList<SambaShare> shares;
    if (folder.isEmpty())
        return shares;
    const QDir dir(folder);
    // The server itself names the files in lower case and ignores others.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name != name.toLower() || name.startsWith(u'.'))
            continue;
        QFile file(dir.filePath(name));
        if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        shares.append(ParseUserShare(name, file.readAll()));
    }
    return shares;
}
