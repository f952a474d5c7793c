#include "tools/ToolTarget.h"

#include "netstack/IpHelper.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <arpa/inet.h>

ToolTarget ToolTarget::Resolve(const IpHelper& ipHelper, const QString& host)
{
    ToolTarget target;
    if (HasNoLetters(host)) {
        // 255.255.255.255 reads as INADDR_NONE too and is refused with it.
        target.address = inet_addr(host.toLatin1().constData());
        target.resolved = target.address != INADDR_NONE;
        if (!target.resolved)
            target.errorId = kInvalidAddress;
        return target;
    }
    DWORD address = 0;
    target.errorId = ipHelper.ResolveHostName(address, host);
    target.resolved = target.errorId == 0;
    target.address = address;
    return target;
}

QString ToolTarget::ErrorText() const
{
    return LoadString(errorId);
}
