#pragma once

#include "platform/WNetApi.h"

class PlatformModules;

// The network-provider module on Linux: the connected resources are the
// mounts of network file systems in this process's mount table, and
// cancelling one is unmounting it. Mounts made at boot or by the desktop
// come back the way they were made; no profile is kept or changed here.
class LinuxWNet
{
public:
    // Registers the module under WNetApi::kModuleName.
    static void Register(PlatformModules& modules);

    // Scope RESOURCE_CONNECTED only, without a container; the handle holds
    // the mounts as they were at this call.
    static DWORD WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* container, HANDLE* handle);
    static DWORD WNetEnumResourceA(HANDLE handle, DWORD* count, void* buffer, DWORD* bufferSize);
    static DWORD WNetCloseEnum(HANDLE handle);
    // `name` is a mount point: that network mount is unmounted (forced and
    // detached with `force`). Every mount here has a mount point, so a
    // remote name finds no connection without one: ERROR_NOT_CONNECTED, as
    // for any name that is no network mount point. `flags` ask for a profile
    // update, and there is no profile.
    static DWORD WNetCancelConnection2A(const char* name, DWORD flags, BOOL force);
};
