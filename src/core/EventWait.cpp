#include "core/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>

void EventWait::Wake()
{
    m_changed.notify_all();
    // Posted under the lock: a loop leaves the list under it before it ends.
    for (QEventLoop* loop : m_loops)
        QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void EventWait::Until(const std::function<bool()>& done)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) {
        BlockUntil(done);
        return;
    }
    std::unique_lock lock(m_lock);
    while (!done()) {
        QEventLoop loop;
        m_loops.push_back(&loop);
        lock.unlock();
        loop.exec();
        lock.lock();
        m_loops.erase(std::find(m_loops.begin(), m_loops.end(), &loop));
    }
}

void EventWait::BlockUntil(const std::function<bool()>& done)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, done);
}
