#include "tools/ScanSettings.h"

#include "core/Profile.h"

#include <algorithm>

namespace {

const QString kShowHostName = QStringLiteral("ShowHostName");
const QString kShowAliveHostOnly = QStringLiteral("ShowAliveHostOnly");
const QString kTimeOut = QStringLiteral("TimeOut");
const QString kScanPorts = QStringLiteral("ScanPorts");

} // namespace

void ScanSettings::Load()
{
    const QString section = QString::fromLatin1(kSection);
    m_showHostName = Profile::GetInt(section, kShowHostName, 0);
    m_showAliveHostOnly = Profile::GetInt(section, kShowAliveHostOnly, 0);
    m_timeOut = std::min(Profile::GetUInt(section, kTimeOut, kDefaultTimeOut), kMaxTimeOut);
    m_scanPorts = Profile::GetInt(section, kScanPorts, 0);
}

void ScanSettings::Save() const
{
    const QString section = QString::fromLatin1(kSection);
    Profile::WriteInt(section, kShowHostName, m_showHostName.load());
    Profile::WriteInt(section, kShowAliveHostOnly, m_showAliveHostOnly.load());
    Profile::WriteUInt(section, kTimeOut, m_timeOut.load());
    Profile::WriteInt(section, kScanPorts, m_scanPorts.load());
}
