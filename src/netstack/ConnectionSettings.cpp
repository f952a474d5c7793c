#include "netstack/ConnectionSettings.h"

#include "core/Profile.h"

namespace {

const QString kShowHostName = QStringLiteral("ShowHostName");
const QString kShowPortName = QStringLiteral("ShowPortName");
const QString kExcludeListenPorts = QStringLiteral("ExcludeListenPorts");
const QString kExcludeLocalIP = QStringLiteral("ExcludeLocalIP");
const QString kShowProcess = QStringLiteral("ShowProcess");

} // namespace

void ConnectionSettings::Load()
{
    const QString section = QString::fromLatin1(kSection);
    m_showHostName.SetRaw(Profile::GetInt(section, kShowHostName, 0));
    m_showPortName.SetRaw(Profile::GetInt(section, kShowPortName, 0));
    m_excludeListenPorts.SetRaw(Profile::GetInt(section, kExcludeListenPorts, 0));
    m_excludeLocalIP.SetRaw(Profile::GetInt(section, kExcludeLocalIP, 0));
    m_showProcess.SetRaw(Profile::GetInt(section, kShowProcess, 1));
}

void ConnectionSettings::Save() const
{
    const QString section = QString::fromLatin1(kSection);
    Profile::WriteInt(section, kShowHostName, m_showHostName.Raw());
    Profile::WriteInt(section, kShowPortName, m_showPortName.Raw());
    Profile::WriteInt(section, kExcludeListenPorts, m_excludeListenPorts.Raw());
    Profile::WriteInt(section, kExcludeLocalIP, m_excludeLocalIP.Raw());
    Profile::WriteInt(section, kShowProcess, m_showProcess.Raw());
}
