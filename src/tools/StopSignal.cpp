#include "tools/StopSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

StopSignal::StopSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void StopSignal::Raise()
{
    std::lock_guard guard(m_lock);
    if (m_raised)
        return;
    m_raised = true;
    if (m_fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
    }
    for (const auto& wake : m_watches)
        wake();
}

void StopSignal::Reset()
{
    std::lock_guard guard(m_lock);
    m_raised = false;
    if (m_fd >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count);
    }
}

StopSignal::Watch::Watch(StopSignal& signal, std::function<void()> wake) : m_signal(signal)
{
    std::lock_guard guard(m_signal.m_lock);
    m_entry = m_signal.m_watches.insert(m_signal.m_watches.end(), std::move(wake));
    if (m_signal.m_raised)
        (*m_entry)();
}

StopSignal::Watch::~Watch()
{
    std::lock_guard guard(m_signal.m_lock);
    m_signal.m_watches.erase(m_entry);
}
