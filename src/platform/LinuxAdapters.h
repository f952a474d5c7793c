#pragma once

#include "platform/IpHelperRecords.h"

// The host's network parameters and the per-adapter configuration: records
// whose address lists are chained inside the caller's buffer.
class LinuxAdapters
{
public:
    // Host name, DNS domain and servers from the resolver configuration,
    // routing from ip_forward.
    static DWORD GetNetworkParams(FIXED_INFO* info, ULONG* size);
    // One record per adapter (not loopback) with an IPv4 address or an IPv6
    // address beyond its link, in index order; an IPv6-only adapter has an
    // empty IPv4 address list. With none the list takes 0 bytes: the probe answers a size of 0
    // and the read with it succeeds with nothing written.
    static DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size);
};
