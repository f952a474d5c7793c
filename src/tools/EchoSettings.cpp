#include "tools/EchoSettings.h"

#include "core/Profile.h"

namespace {

const QString kTimeOut = QStringLiteral("TimeOut");
const QString kSendBufferSize = QStringLiteral("SendBufferSize");
const QString kEchoRequestsNumber = QStringLiteral("EchoRequestsNumber");

} // namespace

void EchoSettings::Load(const QString& section)
{
    SetTimeOut(Profile::GetInt(section, kTimeOut, kDefaultTimeOut));
    SetSendBufferSize(Profile::GetInt(section, kSendBufferSize, kDefaultSendBufferSize));
    SetEchoRequestsNumber(Profile::GetInt(section, kEchoRequestsNumber, kDefaultEchoRequestsNumber));
}

void EchoSettings::Save(const QString& section) const
{
    Profile::WriteInt(section, kTimeOut, TimeOut());
    Profile::WriteInt(section, kSendBufferSize, SendBufferSize());
    Profile::WriteInt(section, kEchoRequestsNumber, EchoRequestsNumber());
}
