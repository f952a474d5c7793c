#include "apps/gui/DesktopOpener.h"

#include "apps/gui/DesktopEntries.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool DesktopOpener::OpenUrl(const QString& target)
{
    const QUrl url = QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString DesktopOpener::WebPageCommand()
{
    return DesktopEntries::DefaultExecLine(QStringLiteral("text/html"));
}

bool DesktopOpener::StartDetached(const QStringList& argv)
{
    if (argv.isEmpty())
        return false;
    return QProcess::startDetached(argv.first(), argv.mid(1));
}

DesktopOpener& DesktopOpener::System()
{
    static DesktopOpener opener;
    return opener;
}
