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
    // The files read are a few kilobytes; one past this size is not what it
    // should be, and reading it whole would take seconds and gigabytes.
    static constexpr qint64 kMostBytes = 1024 * 1024;

    // The whole file, or an empty array when it cannot be read or holds
    // more than kMostBytes.
    static QByteArray Read(const QString& path, bool* ok = nullptr);
};
