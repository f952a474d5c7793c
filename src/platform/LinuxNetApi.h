#pragma once

#include "platform/NetApiRecords.h"

class PlatformModules;

// The LAN-manager module's entry points on Linux. The local computer is
// described from the system's own files (read through SystemPaths, so tests
// can replay them): the kernel's host name and release, the operating
// system's name, the users' home base, and whether an SMB server listens.
class LinuxNetApi
{
public:
    // Registers the module under NetApiModule::kModuleName.
    static void Register(PlatformModules& modules);

    // Level 102 of the local computer only (null, empty, or its own name
    // with or without leading backslashes); another name gives
    // NERR_InvalidComputer, another level EINVAL.
    static NET_API_STATUS NetServerGetInfo(const char16_t* serverName, DWORD level, BYTE** buffer);
    static NET_API_STATUS NetApiBufferFree(void* buffer);
};
