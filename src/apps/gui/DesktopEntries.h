#pragma once

#include <QString>
#include <QStringList>

// Reading the desktop's default applications: mimeapps.list and
// mimeinfo.cache in the XDG configuration and data folders, and the Exec line
// of a .desktop file.
namespace DesktopEntries {

// The Exec line of the default application for a MIME type, empty when none
// is registered or its .desktop file cannot be found.
QString DefaultExecLine(const QString& mimeType);

// The value of key in [group] of an ini-style desktop file, empty if absent.
QString ReadKey(const QString& path, const QString& group, const QString& key);

// Splits an Exec line into arguments by the desktop-entry quoting rules.
// The line is cut at its first file or URL field code, other field codes are
// dropped, and the target is appended as one argument of its own.
QStringList CommandForTarget(const QString& execLine, const QString& target);

} // namespace DesktopEntries
