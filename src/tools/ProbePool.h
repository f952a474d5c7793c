#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs blocking probes on threads of its own: a new thread starts only
// when no thread is idle, up to `limit` threads. Threads inherit the
// network namespace and priority of the thread that makes the pool.
class ProbePool
{
public:
    explicit ProbePool(int limit);
    // Runs the tasks already handed in, then ends every thread.
    ~ProbePool();
    ProbePool(const ProbePool&) = delete;
    ProbePool& operator=(const ProbePool&) = delete;

    // Never blocks while a thread is idle or may be started; when not even
    // one thread can be started, runs `task` on the calling thread.
    void Submit(std::function<void()> task);

private:
    void Serve();

    const int m_limit;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks; // m_lock
    int m_idle = 0;                            // m_lock
    bool m_ending = false;                     // m_lock
    std::vector<std::thread> m_threads;        // the submitting thread only
};
