#include "platform/SambaConfigurationCache.h"

#include <mutex>

namespace {

struct Kept
{
    SambaConfigurationStamp stamp;
    SambaShares::Configuration configuration;
};

std::mutex g_lock;
std::optional<Kept> g_kept; // g_lock

} // namespace

std::optional<SambaShares::Configuration> SambaConfigurationCache::Find(
    const std::optional<SambaConfigurationStamp>& stamp)
{
    std::lock_guard lock(g_lock);
    if (!stamp || !g_kept || !(g_kept->stamp == *stamp))
        return std::nullopt;
    return g_kept->configuration;
}

void SambaConfigurationCache::Keep(const std::optional<SambaConfigurationStamp>& stamp,
                                   const SambaShares::Configuration& configuration)
{
    std::lock_guard lock(g_lock);
    if (stamp)
        g_kept = Kept{*stamp, configuration};
    else
        g_kept.reset();
}
