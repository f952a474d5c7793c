#pragma once

#include <QString>
#include <QStringList>

// The desktop services that opening a link needs. Links go to the desktop's
// own opener first; the web-page application is the fallback for targets the
// opener refuses (a mailto: form on a desktop without a mail handler).
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;

    // Hands the target to the desktop's opener; false when it refused.
    virtual bool OpenUrl(const QString& target);
    // The Exec line of the desktop's default application for web pages,
    // empty when none is registered.
    virtual QString WebPageCommand();
    // Starts argv[0] with the rest as its arguments, never through a shell.
    virtual bool StartDetached(const QStringList& argv);

    // The opener of the running desktop.
    static DesktopOpener& System();
};
