#include "tools/PingSettings.h"

#include "core/Profile.h"

#include <unistd.h>

#include <algorithm>

namespace {

const QString kUntilStopped = QStringLiteral("UntilStopped");
const QString kInterval = QStringLiteral("Interval");

} // namespace

bool PingSettings::Privileged()
{
    return ::geteuid() == 0;
}

void PingSettings::Load(const QString& section)
{
    EchoSettings::Load(section);
    m_untilStopped.store(Profile::GetInt(section, kUntilStopped, 0) != 0 ? 1 : 0);
    SetInterval(std::clamp(Profile::GetInt(section, kInterval, kDefaultInterval), MinInterval(), kMaxInterval));
}

void PingSettings::Save(const QString& section) const
{
    EchoSettings::Save(section);
    Profile::WriteInt(section, kUntilStopped, m_untilStopped.load());
    Profile::WriteInt(section, kInterval, Interval());
}
