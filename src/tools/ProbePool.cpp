#include "tools/ProbePool.h"

#include <system_error>

ProbePool::ProbePool(int limit)
    : m_limit(limit < 1 ? 1 : limit)
{
}

ProbePool::~ProbePool()
{
    {
        std::lock_guard guard(m_lock);
        m_ending = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ProbePool::Submit(std::function<void()> task)
{
    bool start = false;
    {
        std::lock_guard guard(m_lock);
        m_tasks.push_back(std::move(task));
        start = m_idle < int(m_tasks.size()) && int(m_threads.size()) < m_limit;
    }
    if (start) {
        try {
            m_threads.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            // Out of threads: the ones running take the task in turn.
        }
    }
    if (m_threads.empty()) {
        std::function<void()> own;
        {
            std::lock_guard guard(m_lock);
            own = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        own();
        return;
    }
    m_wake.notify_one();
}

void ProbePool::Serve()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        ++m_idle;
        m_wake.wait(guard, [this] { return m_ending || !m_tasks.empty(); });
        --m_idle;
        if (m_tasks.empty())
            return; // ending, nothing left to run
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        guard.unlock();
        task();
        guard.lock();
    }
}
