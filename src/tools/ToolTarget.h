#pragma once

#include "platform/IpHelperRecords.h"

#include <QString>

class IpHelper;

// The host a ping or trace run is aimed at, resolved as the user typed it:
// a text without letters is a dotted address, anything else a name.
struct ToolTarget
{
    static constexpr int kInvalidAddress = 51550; // "Invalid ip address."

    bool resolved = false;
    IPAddr address = 0;
    // When not resolved: a string id, 51550 or the socket error code (whose
    // text the string table holds under the same number).
    int errorId = 0;

    static ToolTarget Resolve(const IpHelper& ipHelper, const QString& host);
    QString ErrorText() const;
};
