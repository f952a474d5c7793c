#pragma once

#include "platform/SambaConfigurationStamp.h"
#include "platform/SambaShares.h"

#include <optional>

// The SMB server's configuration as last read, with the stamp it was read
// under: a pass whose stamp is the same takes it instead of running the
// configuration checker again. One for the process; any thread.
class SambaConfigurationCache
{
public:
    // The kept configuration when `stamp` is the one it was read under;
    // nothing for a null stamp.
    static std::optional<SambaShares::Configuration> Find(const std::optional<SambaConfigurationStamp>& stamp);
    // `stamp` taken before the checker ran; a null one keeps nothing.
    static void Keep(const std::optional<SambaConfigurationStamp>& stamp,
                     const SambaShares::Configuration& configuration);
};
