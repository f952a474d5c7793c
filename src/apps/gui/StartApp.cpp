#include "apps/gui/StartApp.h"

#include "apps/gui/AppList.h"
#include "apps/gui/DesktopEntries.h"
#include "apps/gui/DesktopOpener.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

bool IsAddressText(const QString& text)
{
    if (text.isEmpty() || text.startsWith(u'-'))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
               c == u'.';
    });
}

QString RowAddress(const QString& cell)
{
    static const QRegularExpression named(QStringLiteral("^.+ \\[([^\\]]*)\\]$"));
    const QRegularExpressionMatch match = named.match(cell);
    return match.hasMatch() ? match.captured(1) : cell;
}

bool StartApp(const AppList& apps, int index, const QString& address, DesktopOpener& opener)
{
    if (index < 0 || index >= apps.GetCount() || !IsAddressText(address))
        return false;
    const std::optional<QStringList> arguments = DesktopEntries::SplitLine(apps.GetParameter(index), true);
    if (!arguments)
        return false;
    QStringList argv{apps.GetPath(index)};
    for (QString argument : *arguments)
        argv.append(argument.replace(AppList::kAddressMark, address));
    return opener.StartDetached(argv);
}

bool IsProgramInstalled(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (!path.contains(u'/'))
        return !QStandardPaths::findExecutable(path).isEmpty();
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}
