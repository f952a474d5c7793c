// The window's CPU use while a ping runs until stopped: four loopback hosts
// (127.0.0.1 to .4) at 10 requests a second each, the page and its graph on
// screen, measured with getrusage over 60 s after a 5 s start; the machine's
// pages that keep running run too. Goal: at most 1 % of one core.
// Usage: bench_pinggraph [seconds [picture.png]]: the picture is the window
// as it looks at the end. The window goes to the offscreen platform unless
// QT_QPA_PLATFORM says otherwise (xcb under Xvfb).
#include "LoopbackConnections.h"

#include "core/Profile.h"
#include "history/gui/CPropHistory.h"
#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "netstack/gui/NetstackOptionsPages.h"
#include "pages/CommandIds.h"
#include "pages/PageCatalogue.h"
#include "pages/PageIds.h"
#include "platform/PlatformModules.h"
#include "shell/gui/CMainFrame.h"
#include "shell/gui/CQuillonView.h"
#include "shell/gui/HostCombo.h"
#include "shell/gui/QuillonApp.h"
#include "tools/PingPage.h"
#include "tools/ToolPages.h"
#include "tools/gui/ToolOptionsPages.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWarmUpMs = 5000;
constexpr int kDefaultSeconds = 60;

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : kDefaultSeconds;
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!LoopbackConnections::EnterOwnNamespace())
        std::fprintf(stderr, "not root: measuring in the machine's namespace\n");
    char folder[] = "/tmp/quillon-pinggraph-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    // Default settings but for the run until stopped, ten requests a second.
    ::setenv("XDG_CONFIG_HOME", folder, 1);
    ::setenv("XDG_DATA_HOME", folder, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    Profile::WriteInt(QString::fromLatin1(PingPage::kSection), QStringLiteral("UntilStopped"), 1);
    Profile::WriteInt(QString::fromLatin1(PingPage::kSection), QStringLiteral("Interval"), 100);

    IpHelper& access = IpHelper::Instance();
    PageCatalogue catalogue;
    AddNetstackPages(catalogue, access, PlatformModules::System());
    AddToolPages(catalogue, access);
    AddNetstackOptionsPages(catalogue);
    AddToolOptionsPages(catalogue);
    catalogue.AddOptionsPage(kOptionsHistory, &CPropHistory::Create);
    QuillonApp quillon(
        [&catalogue](ViewHost& host, QWidget* parent) { return new CQuillonView(host, catalogue, parent); },
        [&access] { return access.GetStartupStatus(); });
    if (!quillon.InitInstance())
        return 1;
    CMainFrame* frame = quillon.MainFrame();
    auto* view = dynamic_cast<CQuillonView*>(frame->View());
    frame->resize(1000, 700);
    frame->SendCommand(CommandId::kGotoPing);
    view->HostBox()->setEditText(QStringLiteral("127.0.0.1"));
    view->StartButton()->click();
    auto* ping = static_cast<PingPage*>(view->Page(kPagePing));
    for (const char* host : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
        ping->AddHost(QString::fromLatin1(host));

    double before = 0;
    QTimer::singleShot(kWarmUpMs, [&] {
        // Shown again, the page brings its graph along.
        frame->SendCommand(CommandId::kGotoTrace);
        frame->SendCommand(CommandId::kGotoPing);
        before = CpuSeconds();
    });
    QTimer::singleShot(kWarmUpMs + seconds * 1000, [&] {
        const double used = CpuSeconds() - before;
        std::printf("window with a ping of 4 hosts at 10/s and its graph: %.2f %% of one core over %d s (%.2f s CPU)\n",
                    100.0 * used / seconds, seconds, used);
        if (!picture.isEmpty() && !frame->grab().save(picture))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(picture));
        view->StartButton()->click();
        QApplication::quit();
    });
    const int result = application.exec();
    std::system((std::string("rm -rf ") + folder).c_str());
    return result;
}
