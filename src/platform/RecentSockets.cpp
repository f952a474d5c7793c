#include "platform/RecentSockets.h"

#include "platform/KernelTables.h"

#include <netinet/in.h>

#include <chrono>

namespace {

// Older than this, a dump belongs to an earlier pass.
constexpr std::chrono::milliseconds kPassAge(200);

struct Kept
{
    RecentSockets::Dump sockets;
    std::chrono::steady_clock::time_point at;
    int taken = 0; // the readers that had it
};

Kept& KeptFor(int protocol)
{
    thread_local Kept kept[2];
    return kept[protocol == IPPROTO_TCP ? 0 : 1];
}

int Look(int protocol, int taken, RecentSockets::Dump& sockets)
{
    Kept& kept = KeptFor(protocol);
    kept = {};
    auto fresh = std::make_shared<std::vector<SocketRecord>>();
    if (const int error = KernelTables::Sockets(protocol, *fresh))
        return error;
    kept = {fresh, std::chrono::steady_clock::now(), taken};
    sockets = std::move(fresh);
    return 0;
}

} // namespace

int RecentSockets::ReadNew(int protocol, Dump& sockets)
{
    return Look(protocol, 0, sockets);
}

int RecentSockets::Read(int protocol, Reader reader, Dump& sockets)
{
    Kept& kept = KeptFor(protocol);
    const int bit = int(reader);
    if (kept.sockets && !(kept.taken & bit) && std::chrono::steady_clock::now() - kept.at < kPassAge) {
        kept.taken |= bit;
        sockets = kept.sockets;
        return 0;
    }
    return Look(protocol, bit, sockets);
}
