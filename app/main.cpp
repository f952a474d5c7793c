#include "netstack/IpHelper.h"
#include "shell/gui/CQuillonView.h"
#include "shell/gui/QuillonApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The network access object is made before the application and ends
    // after it.
    IpHelper& access = IpHelper::Instance();
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillon.svg")));
    QuillonApp quillon([](ViewHost& host, QWidget* parent) { return new CQuillonView(host, parent); },
                       [&access] { return access.GetStartupStatus(); });
    if (!quillon.InitInstance())
        return 1;
    return application.exec();
}
