#include "pages/OnePass.h"

#include "pages/PageWorker.h"

#include <QCoreApplication>

namespace {

// A worker inside UpdateView waits for this thread to take its pass: every
// event dispatched then is seen here before the hand-over runs. Asking for a
// stop at that moment (never earlier, which would cut the pass short) makes
// the worker end right after it.
class PassWatcher : public QObject
{
public:
    explicit PassWatcher(PageWorker& page) : m_page(page) {}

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
    PageWorker& m_page;
    bool m_sawPass = false;
};

} // namespace

bool OnePass::Run(PageWorker& page, OutputList& list)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    PassWatcher watcher(page);
    app->installEventFilter(&watcher);
    if (!page.IsAttached())
        page.PageWorker::Attach(&list);
    page.Start();
    page.WaitUntilIdle();
    app->removeEventFilter(&watcher);
    return watcher.SawPass();
}
