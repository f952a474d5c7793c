#include "tools/ScanOnce.h"

#include "tools/ScanPage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kBusyPollMs = 1;

} // namespace

bool ScanOnce::Run(ScanPage& page, const QVariant& first, const QVariant& last, OutputList& list)
{
    if (!QCoreApplication::instance())
        return false;
    if (!page.IsAttached())
        page.Attach(&list);
    if (page.Start(first, last) != PageWorker::kStarted)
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
