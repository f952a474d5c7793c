#include "platform/LinkStateHistory.h"

#include <algorithm>
#include <chrono>
#include <vector>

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

LinkStateHistory::LinkStateHistory(qsizetype mostLinks)
    : m_mostLinks(std::max<qsizetype>(mostLinks, 2)), m_startMs(NowMs())
{
}

std::uint32_t LinkStateHistory::LastChange(int index, std::uint32_t operStatus)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t call = ++m_calls;
    auto it = m_entries.find(index);
    if (it == m_entries.end()) {
        if (m_entries.size() >= m_mostLinks)
            Prune();
        m_entries.insert(index, Entry{operStatus, 0, call});
        return 0;
    }
    it->seen = call;
    if (it->operStatus != operStatus) {
        it->operStatus = operStatus;
        it->changedAt = std::uint32_t((NowMs() - m_startMs) / 10);
    }
    return it->changedAt;
}

qsizetype LinkStateHistory::Size()
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void LinkStateHistory::Prune()
{
    std::vector<std::uint64_t> seen;
    seen.reserve(size_t(m_entries.size()));
    for (const Entry& entry : std::as_const(m_entries))
        seen.push_back(entry.seen);
    const auto middle = seen.begin() + seen.size() / 2;
    std::nth_element(seen.begin(), middle, seen.end());
    const std::uint64_t oldestKept = *middle;
    m_entries.removeIf([oldestKept](QHash<int, Entry>::iterator entry) { return entry->seen < oldestKept; });
}
