#include "pages/OnePass.h"

#include "pages/InfoPage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kBusyPollMs = 1;

// A worker inside UpdateView waits for this thread to take its pass: every
// event dispatched then is seen here before the hand-over runs. Asking for a
// stop at that moment (never earlier, which would cut the pass short) makes
// the worker end right after it.
class PassWatcher : public QObject
{
public:
    explicit PassWatcher(InfoPage& page) : m_page(page) {}

    bool SawPass() const { return m_sawPass; }

    bool eventFilter(QObject*, QEvent*) override
    {
        if (!m_sawPass && m_page.IsUpdating()) {
            m_page.RequestStop();
            m_sawPass = true;
        }
        return false;
    }

private:
    InfoPage& m_page;
    bool m_sawPass = false;
};

} // namespace

bool OnePass::Run(InfoPage& page, OutputList& list)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    PassWatcher watcher(page);
    app->installEventFilter(&watcher);
    // Binding sets and clears the same "updating" flag that UpdateView sets,
    // so the list is bound before the worker starts: a worker already inside
    // UpdateView would otherwise lose its flag to the bind and go unnoticed.
    if (!page.IsAttached())
        page.PageWorker::Attach(&list);
    page.Start();

    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!page.IsBusy())
            loop.quit();
    });
    poll.start(kBusyPollMs);
    if (page.IsBusy())
        loop.exec();
    app->removeEventFilter(&watcher);
    return watcher.SawPass();
}
