#pragma once

#include <QByteArray>
#include <QString>

// Where the system's files are read from. Tests point the root at a folder
// of recorded files; the default is "/".
class SystemPaths
{
public:
    static QString Root();
    static void SetRoot(const QString& root);

    // `path` is absolute ("/proc/net/snmp"); the root is put in front.
    static QString Path(const QString& path);
    // The whole file, or an empty array when it cannot be read.
    static QByteArray Read(const QString& path, bool* ok = nullptr);
};
