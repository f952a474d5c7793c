#include "netstack/IpHelper.h"
#include "shell/gui/CQuillonView.h"
#include "shell/gui/QuillonApp.h"
#include "util/gui/ErrorBoxSink.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillon.svg")));
    ErrorBoxSink errorBoxes;
    // The network access object comes after the application only so that
    // its start-up reports can be shown in a box; being a function static,
    // it still ends after the application.
    IpHelper& access = IpHelper::Instance();
    QuillonApp quillon([](ViewHost& host, QWidget* parent) { return new CQuillonView(host, parent); },
                       [&access] { return access.GetStartupStatus(); });
    if (!quillon.InitInstance())
        return 1;
    return application.exec();
}
