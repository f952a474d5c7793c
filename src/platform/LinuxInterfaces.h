#pragma once

#include "platform/IpHelperRecords.h"
#include "platform/NetlinkRecords.h"

#include <QByteArray>

#include <vector>

// Interface rows from the kernel's links, with what sysfs and the device
// database add (speed, wireless, model).
class LinuxInterfaces
{
public:
    // 0 or an errno value.
    static int Read(std::vector<MIB_IFROW>& rows);
    static MIB_IFROW Row(const LinkRecord& link);
    // The same counters whole, as the kernel keeps them.
    static MIB_IF_ROW2 Row2(const LinkRecord& link);
    // "eth0", or "eth0 (model)" where the device database names the model,
    // escaped as DeviceText::Escaped does.
    static QByteArray Description(const LinkRecord& link);
};
