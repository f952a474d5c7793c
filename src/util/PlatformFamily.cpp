#include "util/PlatformFamily.h"

#include "util/ErrorReport.h"

#include <sys/utsname.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int kPlatformWin9x = 1;
constexpr int kPlatformNt = 2;

// Linux has the NT family's facilities (one LAN-manager interface, the
// per-connection tables), so it answers as that family.
class SystemPlatformId : public PlatformIdProvider
{
public:
    bool GetPlatformId(int& platformId, int& errorCode) const override
    {
        utsname name;
        if (uname(&name) != 0) {
            errorCode = errno;
            return false;
        }
        platformId = kPlatformNt;
        return true;
    }
};

const SystemPlatformId g_system;
std::atomic<const PlatformIdProvider*> g_provider{&g_system};

bool PlatformIdIs(int wanted)
{
    int id = 0;
    int error = 0;
    if (!g_provider.load()->GetPlatformId(id, error)) {
        ShowErrorMessage(nullptr, error);
        return false;
    }
    return id == wanted;
}

} // namespace

const PlatformIdProvider* SetPlatformIdProvider(const PlatformIdProvider* provider)
{
    const PlatformIdProvider* previous = g_provider.exchange(provider ? provider : &g_system);
    return previous == &g_system ? nullptr : previous;
}

bool IsWindows9x()
{
    return PlatformIdIs(kPlatformWin9x);
}

bool IsWindowsNT()
{
    return PlatformIdIs(kPlatformNt);
}
