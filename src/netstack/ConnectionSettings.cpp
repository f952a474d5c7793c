#include "netstack/ConnectionSettings.h"

#include "core/Profile.h"

#include <mutex>

namespace {

const QString kShowHostName = QStringLiteral("ShowHostName");
const QString kShowPortName = QStringLiteral("ShowPortName");
const QString kExcludeListenPorts = QStringLiteral("ExcludeListenPorts");
const QString kExcludeLocalIP = QStringLiteral("ExcludeLocalIP");

} // namespace

std::shared_ptr<ConnectionSettings> ConnectionSettings::Shared()
{
    static std::mutex lock;
    static std::weak_ptr<ConnectionSettings> shared;
    std::lock_guard guard(lock);
    std::shared_ptr<ConnectionSettings> settings = shared.lock();
    if (!settings) {
        settings = std::make_shared<ConnectionSettings>();
        settings->Load();
        shared = settings;
    }
    return settings;
}

void ConnectionSettings::Load()
{
    const QString section = QString::fromLatin1(kSection);
    m_showHostName.SetRaw(Profile::GetInt(section, kShowHostName, 0));
    m_showPortName.SetRaw(Profile::GetInt(section, kShowPortName, 0));
    m_excludeListenPorts.SetRaw(Profile::GetInt(section, kExcludeListenPorts, 0));
    m_excludeLocalIP.SetRaw(Profile::GetInt(section, kExcludeLocalIP, 0));
}

void ConnectionSettings::Save() const
{
    const QString section = QString::fromLatin1(kSection);
    Profile::WriteInt(section, kShowHostName, m_showHostName.Raw());
    Profile::WriteInt(section, kShowPortName, m_showPortName.Raw());
    Profile::WriteInt(section, kExcludeListenPorts, m_excludeListenPorts.Raw());
    Profile::WriteInt(section, kExcludeLocalIP, m_excludeLocalIP.Raw());
}
