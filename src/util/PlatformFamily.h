#pragma once

// The platform family as a version record names it: 0 Win32s, 1 the 9x
// family, 2 the NT family. This system always answers 2; tests install a
// provider to reach the other families' code paths.
class PlatformIdProvider
{
public:
    virtual ~PlatformIdProvider() = default;
    // False with an errno value when the system gives no version record.
    virtual bool GetPlatformId(int& platformId, int& errorCode) const = 0;
};

// Installs `provider` (not owned) and returns the one it replaces; null
// restores the running system's.
const PlatformIdProvider* SetPlatformIdProvider(const PlatformIdProvider* provider);

// A failure to get the version record is reported (ShowErrorMessage, no
// owner) and answers false.
bool IsWindows9x();
bool IsWindowsNT();
