#pragma once

#include "platform/NetApiRecords.h"

#include <QByteArray>

class PrivilegedHelper;

// The LAN-manager module's server-side entry points on Linux: the local SMB
// server's shares, sessions, open files and share connections, and closing
// them, through the server's own tools. The local computer is the only
// server they answer for (the server name is ignored).
//
// Each enumeration reads the server's status once and keeps it for the
// calling thread; NetConnectionEnum answers from the state the thread's
// last enumeration read (for a while), so one page pass runs the status
// tool once however many rows ask for their connections.
class LinuxLanServer
{
public:
    static NET_API_STATUS NetShareEnum(const char16_t* serverName, DWORD level, BYTE** buffer,
                                       DWORD preferredMaxLength, DWORD* entriesRead, DWORD* totalEntries,
                                       DWORD* resumeHandle);
    static NET_API_STATUS NetSessionEnum(const char16_t* serverName, const char16_t* clientName,
                                         const char16_t* userName, DWORD level, BYTE** buffer,
                                         DWORD preferredMaxLength, DWORD* entriesRead, DWORD* totalEntries,
                                         DWORD* resumeHandle);
    static NET_API_STATUS NetFileEnum(const char16_t* serverName, const char16_t* basePath,
                                      const char16_t* userName, DWORD level, BYTE** buffer,
                                      DWORD preferredMaxLength, DWORD* entriesRead, DWORD* totalEntries,
                                      std::uintptr_t* resumeHandle);
    static NET_API_STATUS NetConnectionEnum(const char16_t* serverName, const char16_t* qualifier, DWORD level,
                                            BYTE** buffer, DWORD preferredMaxLength, DWORD* entriesRead,
                                            DWORD* totalEntries, DWORD* resumeHandle);
    // User shares and registry shares stop; a share of the configuration
    // file is refused (EPERM), as editing that file is its owner's job.
    // Connected clients are dropped.
    static NET_API_STATUS NetShareDel(const char16_t* serverName, const char16_t* netName, DWORD reserved);
    static NET_API_STATUS NetSessionDel(const char16_t* serverName, const char16_t* clientName,
                                        const char16_t* userName);
    // Over the server's RPC interface with the administrator's login
    // (SambaCredentials); ECANCELED when none was given.
    static NET_API_STATUS NetFileClose2(const char16_t* serverName, DWORD fileId);

    // What the pages show of the server's state and shares, and nothing
    // else, as one line of JSON: what the privileged helper hands a user
    // who may not read them.
    static NET_API_STATUS ReadStateForHelper(QByteArray& answer);
    // The helper the enumerations read through when this user may not read
    // the server (PrivilegedHelper::System() until set).
    static void SetStateHelper(const PrivilegedHelper& helper);
};
