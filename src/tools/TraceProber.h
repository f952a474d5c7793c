#pragma once

#include "tools/TraceHop.h"

class StopSignal;

#include <QtGlobal>

#include <functional>
#include <vector>

// Finds the hops to a destination as the one-hop-after-another trace does
// (TTL 1, 2, ... each hop's requests in order, the hop's last reply and its
// mean time, stop after the hop the destination answered, at the hop limit,
// or after the hop in progress when asked to stop), but with several
// requests in flight at once: the requests of a hop are sent together, and
// hops are probed a few ahead of the farthest router that answered, so a
// silent router costs about one time-out instead of one per request while a
// short path costs few more requests than the sequential trace sends. The
// hops listed are exactly those of the sequential trace.
class TraceProber
{
public:
    // One request with the given TTL; called from several threads at once.
    using Probe = std::function<EchoReply(BYTE ttl)>;
    // Told of each hop, in hop order, once it and every hop before it are
    // settled; `index` is 0-based. Runs on Run's thread, no lock held.
    using HopSettled = std::function<void(int index, const TraceHop& hop)>;

    static constexpr int kRequestsInFlight = 32;
    // Hops probed beyond the farthest router that answered (or beyond the
    // hops settled, when routers are silent).
    static constexpr int kHopsAhead = 3;
    static constexpr int kMaxHops = 255;

    struct Plan
    {
        EchoAddress destination;
        int hops = 0;            // the highest TTL (more than kMaxHops count as kMaxHops)
        int requestsPerHop = 0;
    };

    explicit TraceProber(Probe probe, int requestsInFlight = kRequestsInFlight);

    // Runs on the calling thread until the listed hops are known. `stop` is
    // asked whenever a request ends and whenever `wake` is raised (a stop
    // that raises nothing is seen when the next request ends). A request
    // cut short by the stop drops its hop and the ones after it. Every
    // request it started has ended on return.
    std::vector<TraceHop> Run(const Plan& plan, const std::function<bool()>& stop,
                              const HopSettled& settled = {}, StopSignal* wake = nullptr);

private:
    Probe m_probe;
    int m_requestsInFlight;
};
