#include "apps/gui/OpenLink.h"

#include "apps/gui/DesktopEntries.h"
#include "apps/gui/DesktopOpener.h"

int OpenLink(const QString& target, DesktopOpener& opener)
{
    if (opener.OpenUrl(target))
        return kOpenLinkOk;

    const QString command = opener.WebPageCommand();
    if (command.isEmpty())
        return kOpenLinkNoAssociation;
    const QStringList argv = DesktopEntries::CommandForTarget(command, target);
    if (argv.isEmpty())
        return kOpenLinkNoAssociation;
    return opener.StartDetached(argv) ? kOpenLinkOk : kOpenLinkFileNotFound;
}

int OpenLink(const QString& target)
{
    return OpenLink(target, DesktopOpener::System());
}

QString OpenLinkErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("The operating system is out\nof memory or resources.");
    case 2: return QStringLiteral("The specified file was not found.");
    case 3: return QStringLiteral("The specified path was not found.");
    case 5: return QStringLiteral("The operating system denied\naccess to the specified file.");
    case 8: return QStringLiteral("There was not enough memory to complete the operation.");
    case 11: return QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
    case 26: return QStringLiteral("A sharing violation occurred. ");
    case 27: return QStringLiteral("The filename association is\nincomplete or invalid.");
    case 28: return QStringLiteral("The DDE transaction could not\nbe completed because the request timed out.");
    case 29: return QStringLiteral("The DDE transaction failed.");
    case 30: return QStringLiteral("The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.");
    case 31: return QStringLiteral("There is no application associated\nwith the given filename extension.");
    case 32: return QStringLiteral("The specified dynamic-link library was not found.");
    default: return QStringLiteral("Unknown Error (%1) occurred.").arg(code);
    }
}
