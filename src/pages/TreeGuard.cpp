#include "pages/TreeGuard.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

bool TreeGuard::Take(const std::atomic<bool>* abort)
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_owner.load() == self) {
        ++m_depth;
        return true;
    }
    for (;;) {
        std::thread::id none{};
        if (m_owner.compare_exchange_strong(none, self)) {
            m_depth = 1;
            return true;
        }
        if (abort && abort->load())
            return false;
        // The holder may be waiting for this thread: keep serving it.
        QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TreeGuard::Release()
{
    if (m_owner.load() != std::this_thread::get_id())
        return;
    if (--m_depth == 0)
        m_owner.store(std::thread::id{});
}

bool TreeGuard::IsFree() const
{
    return m_owner.load() == std::thread::id{};
}
