#include "tools/HostHistory.h"

#include "core/Profile.h"

#include <utility>

namespace {

QString ValueName(int index)
{
    return QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
}

} // namespace

HostHistory::HostHistory(QString section)
    : m_section(std::move(section))
{
}

void HostHistory::Add(const QString& host)
{
    m_entries.removeOne(host);
    m_entries.prepend(host);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
}

void HostHistory::Load()
{
    m_entries.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString host = Profile::GetString(m_section, ValueName(i));
        if (host.isEmpty())
            break;
        m_entries.append(host);
    }
}

void HostHistory::Save() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        Profile::WriteString(m_section, ValueName(i), m_entries.at(i));
}
