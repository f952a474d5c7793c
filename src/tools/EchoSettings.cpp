#include "tools/EchoSettings.h"

#include "core/Profile.h"

#include <algorithm>

namespace {

const QString kTimeOut = QStringLiteral("TimeOut");
const QString kSendBufferSize = QStringLiteral("SendBufferSize");
const QString kEchoRequestsNumber = QStringLiteral("EchoRequestsNumber");

} // namespace

void EchoSettings::Load(const QString& section)
{
    SetTimeOut(std::clamp(Profile::GetInt(section, kTimeOut, kDefaultTimeOut), kMinTimeOut, kMaxTimeOut));
    SetSendBufferSize(std::clamp(Profile::GetInt(section, kSendBufferSize, kDefaultSendBufferSize),
                                 kMinSendBufferSize, kMaxSendBufferSize));
    SetEchoRequestsNumber(std::clamp(Profile::GetInt(section, kEchoRequestsNumber, kDefaultEchoRequestsNumber),
                                     kMinEchoRequestsNumber, kMaxEchoRequestsNumber));
}

void EchoSettings::Save(const QString& section) const
{
    Profile::WriteInt(section, kTimeOut, TimeOut());
    Profile::WriteInt(section, kSendBufferSize, SendBufferSize());
    Profile::WriteInt(section, kEchoRequestsNumber, EchoRequestsNumber());
}
