#pragma once

#include "lan/LanEntries.h"

#include <QStringList>

class PlatformModules;

// The LAN-manager operations over both module variants: the NT family's
// module (on this system backed by the local SMB server) and the 9x
// family's (ANSI records in a caller's buffer). Every call chooses the
// variant anew, looks its entry point up by name in `modules`, and keeps
// no state but one: a missing module or entry point fails without a
// report; every other failing status is reported (ShowErrorMessage) before
// the call returns, except that an enumeration reports a server not started
// or not installed once per run only.
namespace LanApi {

enum class Variant { Neither, Win9x, NT };

// As at the start of a run: the next enumeration that finds no server
// reports it again.
void ForgetReportsOfThisRun();

// The 9x family first, then the NT family, else neither.
Variant Choose();

// On a platform that is neither: ok with no entries.
LanList<ShareEntry> EnumShares(const PlatformModules& modules);
LanList<SessionEntry> EnumSessions(const PlatformModules& modules);
LanList<OpenFileEntry> EnumOpenFiles(const PlatformModules& modules);

// In the variant the caller's enumeration used. `qualifier`: a share name
// (its users' names) or two backslashes and a computer name (the names of
// the shares it uses).
LanList<QString> EnumConnectionNames(const PlatformModules& modules, Variant variant, const QString& qualifier);

// False without doing anything on a platform that is neither. Given
// `refusedForRights`, the NT variant's refusal for lack of rights is not
// reported but flagged there.
bool DeleteShare(const PlatformModules& modules, const QString& shareName, bool* refusedForRights = nullptr);
// `second`: the user name on NT (empty: every user of that computer), the
// session key in decimal on 9x.
bool DeleteSession(const PlatformModules& modules, const QString& computerName, const QString& second,
                   bool* refusedForRights = nullptr);
bool CloseOpenFile(const PlatformModules& modules, std::uint32_t fileId);

// Bytes the 9x variant reserves per entry, record and strings together.
inline constexpr int kShareEntrySize9x = 560;
inline constexpr int kSessionEntrySize9x = 301;
inline constexpr int kFileEntrySize9x = 619;
inline constexpr int kConnectionEntrySize9x = 291;

} // namespace LanApi
