#include "tools/TraceSettings.h"

#include "core/Profile.h"

#include <algorithm>

namespace {

const QString kShowHostName = QStringLiteral("ShowHostName");
const QString kHops = QStringLiteral("Hops");
const QString kRepeatUntilStopped = QStringLiteral("RepeatUntilStopped");

} // namespace

void TraceSettings::Load()
{
    const QString section = QString::fromLatin1(kSection);
    m_showHostName.store(Profile::GetInt(section, kShowHostName, 0));
    SetHops(std::clamp(Profile::GetInt(section, kHops, kDefaultHops), kMinHops, kMaxHops));
    EchoSettings::Load(section);
    m_repeat.store(Profile::GetInt(section, kRepeatUntilStopped, 0));
}

void TraceSettings::Save() const
{
    const QString section = QString::fromLatin1(kSection);
    Profile::WriteInt(section, kShowHostName, m_showHostName.load());
    Profile::WriteInt(section, kHops, Hops());
    EchoSettings::Save(section);
    Profile::WriteInt(section, kRepeatUntilStopped, m_repeat.load());
}
