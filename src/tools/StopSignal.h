#pragma once

#include <functional>
#include <list>
#include <mutex>

// A tool run's stop request as something a wait can wake on: a descriptor
// that turns readable (for poll) and callbacks (for condition variables).
// Raise is called from any thread; a raised signal stays raised until Reset.
class StopSignal
{
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Raise();
    // Before a run: the next run starts unraised.
    void Reset();
    // Readable once raised; -1 when no descriptor could be made (waits then
    // end at their time-outs only).
    int Descriptor() const { return m_fd; }

    // Runs `wake` on every Raise while it lives (and at once when already
    // raised). `wake` must not wait for the thread that raises.
    class Watch
    {
    public:
        Watch(StopSignal& signal, std::function<void()> wake);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        StopSignal& m_signal;
        std::list<std::function<void()>>::iterator m_entry;
    };

private:
    int m_fd = -1;
    std::mutex m_lock;
    bool m_raised = false;
    std::list<std::function<void()>> m_watches;
};
