#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Reading the desktop's default applications: mimeapps.list and
// mimeinfo.cache in the XDG configuration and data folders, and the Exec line
// of a .desktop file.
namespace DesktopEntries {

// The Exec line of the default application for a MIME type, empty when none
// is registered or its .desktop file cannot be found.
QString DefaultExecLine(const QString& mimeType);

// The value of key in [group] of an ini-style desktop file, empty if absent.
QString ReadKey(const QString& path, const QString& group, const QString& key);

// The program and arguments that an Exec line gives for one file or URL,
// never meant for a shell: the line is split by the desktop-entry quoting
// rules, its file or URL code (%f, %F, %u or %U, at most one) is replaced by
// the target, which always stays within one argument, other codes are dropped
// and "%%" is a percent sign. Without such a code the target is appended as
// the last argument. Empty for a line that breaks the rules: an open quote, a
// quote inside an argument, an unknown code, a file or URL code inside a
// quoted argument with other text or in place of the program.
QStringList CommandForTarget(const QString& execLine, const QString& target);

// The arguments of a command line by the same quoting rules, quotes undone
// and field codes left as they stand; nothing for a line that breaks the
// rules. With `openQuoteEnds` a quote still open at the end closes there:
// the form a command takes when whatever followed its last code was cut.
std::optional<QStringList> SplitLine(const QString& line, bool openQuoteEnds);

} // namespace DesktopEntries
