#include "tools/ScanOnce.h"

#include "tools/ScanPage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kBusyPollMs = 1;

} // namespace

bool ScanOnce::Run(ScanPage& page, quint32 first, quint32 last, OutputList& list)
{
    if (!QCoreApplication::instance())
        return false;
    if (!page.IsAttached())
        page.Attach(&list);
    if (page.Start(QVariant::fromValue(first), QVariant::fromValue(last)) != PageWorker::kStarted)
        return false;
    // The worker hands each list update to this thread: serve it until done.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!page.IsBusy())
            loop.quit();
    });
    poll.start(kBusyPollMs);
    if (page.IsBusy())
        loop.exec();
    return page.LastRunSucceeded();
}
