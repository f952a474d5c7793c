#include "platform/LinkStateHistory.h"

#include <chrono>

namespace {
std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

LinkStateHistory& LinkStateHistory::Instance()
{
    static LinkStateHistory history;
    return history;
}

LinkStateHistory::LinkStateHistory()
    : m_startMs(NowMs())
{
}

std::uint32_t LinkStateHistory::LastChange(int index, std::uint32_t operStatus)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(index);
    if (it == m_entries.end()) {
        m_entries.insert(index, Entry{operStatus, 0});
        return 0;
    }
    if (it->operStatus != operStatus) {
        it->operStatus = operStatus;
        it->changedAt = std::uint32_t((NowMs() - m_startMs) / 10);
    }
    return it->changedAt;
}
