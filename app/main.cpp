#include "history/gui/CPropHistory.h"
#include "lan/RemoteConnectionsEntry.h"
#include "lan/SharedResourcePages.h"
#include "lan/gui/CSambaLoginDialog.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "netstack/gui/NetstackOptionsPages.h"
#include "pages/PageCatalogue.h"
#include "platform/PlatformModules.h"
#include "shell/gui/CPropNormal.h"
#include "shell/gui/CQuillonView.h"
#include "shell/gui/QuillonApp.h"
#include "tools/ToolPages.h"
#include "tools/gui/ToolOptionsPages.h"
#include "util/gui/ErrorBoxSink.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillon.svg")));
    ErrorBoxSink errorBoxes;
    SambaLoginDialogPrompt samba;
    // The network access object comes after the application only so that
    // its start-up reports can be shown in a box; being a function static,
    // it still ends after the application.
    IpHelper& access = IpHelper::Instance();

    // The program's pages, each subsystem's lines; then the Options sheet's.
    PageCatalogue catalogue;
    AddNetstackPages(catalogue, access, PlatformModules::System());
    AddToolPages(catalogue, access);
    AddRemoteConnectionsPage(catalogue, PlatformModules::System());
    AddSharedResourcePages(catalogue, PlatformModules::System());
    catalogue.AddOptionsPage(kOptionsNormal, [](const PageSet&) { return new CPropNormal; });
    AddNetstackOptionsPages(catalogue);
    AddToolOptionsPages(catalogue);
    catalogue.AddOptionsPage(kOptionsHistory, &CPropHistory::Create);

    QuillonApp quillon(
        [&catalogue](ViewHost& host, QWidget* parent) { return new CQuillonView(host, catalogue, parent); },
        [&access] { return access.GetStartupStatus(); });
    if (!quillon.InitInstance())
        return 1;
    return application.exec();
}
