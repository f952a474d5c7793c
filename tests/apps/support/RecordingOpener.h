#pragma once

#include "apps/gui/DesktopOpener.h"

// Records what would be opened; the desktop's own opener is never reached.
class RecordingOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QString& target) override
    {
        opened.append(target);
        return accept;
    }
    QString WebPageCommand() override { return webCommand; }
    bool StartDetached(const QStringList& argv) override
    {
        started.append(argv);
        return true;
    }

    bool accept = true;
    QString webCommand;
    QStringList opened;
    QList<QStringList> started;
};
