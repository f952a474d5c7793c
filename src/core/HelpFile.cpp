#include "core/HelpFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString HelpFile::FromExecutablePath(const QString& exePath)
{
    QString path = exePath;
    return path.replace(QStringLiteral(".exe"), QStringLiteral(".chm"), Qt::CaseSensitive);
}

QString HelpFile::Locate(const QString& exePath, const QStringList& dataDirs)
{
    if (exePath.contains(QStringLiteral(".exe"), Qt::CaseSensitive))
        return FromExecutablePath(exePath);

    const QString name = QString::fromLatin1(kCollectionName);
    const QDir exeDir = QFileInfo(exePath).absoluteDir();
    QStringList candidates{exeDir.filePath(name), exeDir.filePath(QStringLiteral("../share/quillon/") + name)};
    for (const QString& dir : dataDirs)
        candidates << QDir(dir).filePath(QStringLiteral("quillon/") + name);
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return candidates.first();
}

QString HelpFile::Path()
{
    return Locate(QCoreApplication::applicationFilePath(),
                  QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
}
