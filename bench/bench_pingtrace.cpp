// Ping and trace runs of the pages across the namespace lab, side by side
// with the system's own tools in the same run, over IPv4 and IPv6:
// `ping [-6] -c 100 -i 0`, `traceroute [-6] -I -n` over three hops, and
// (IPv4) both traces with a router that
// forwards but never answers (its time-outs set to 1 s). Each trace also
// reports the echo requests it sent (the namespace's OutEchos counter)
// against the 3 x 4 of the one-hop-after-another trace, and the silent-hop
// trace its time against one time-out. Root only: it builds the lab of
// scripts/lab.sh and runs in its client namespace.
#include "../tests/tools/support/ToolColumns.h"
#include "netstack/IpHelper.h"
#include "tools/PingPage.h"
#include "tools/ToolRun.h"
#include "tools/TracePage.h"

#include "platform/SnmpCounters.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const std::string kLabScript =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "scripts" / "lab.sh").string();
const std::string kLab = "qbench" + std::to_string(::getpid());
const char kTarget[] = "198.18.2.10";
const char kTarget6[] = "2001:db8:2::10";
constexpr int kSilentTimeOut = 1000;
// What the one-hop-after-another trace sends across the lab: 3 hops x 4.
constexpr double kSequentialProbes = 12;

bool IsIpv6(const char* target)
{
    return std::strchr(target, ':') != nullptr;
}

// Echo requests of the target's family sent from this thread's network
// namespace so far.
double OutEchos(const char* target)
{
    QFile file(IsIpv6(target) ? QStringLiteral("/proc/thread-self/net/snmp6")
                              : QStringLiteral("/proc/thread-self/net/snmp"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return IsIpv6(target) ? double(SnmpCounters::ParseSnmp6(file.readAll()).Value("Icmp6", "OutEchos"))
                          : SnmpCounters::Parse(file.readAll()).Counter32("Icmp", "OutEchos");
}

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// The lab's second router drops the time-exceeded messages it would send.
class SilentRouter
{
public:
    SilentRouter()
    {
        m_on = Shell("ip netns exec " + kLab + "-r2 nft add table ip quiet && ip netns exec " + kLab
                     + "-r2 nft 'add chain ip quiet out { type filter hook output priority 0; }' && ip netns exec "
                     + kLab + "-r2 nft add rule ip quiet out icmp type time-exceeded drop");
    }
    ~SilentRouter() { Shell("ip netns exec " + kLab + "-r2 nft delete table ip quiet 2>/dev/null"); }
    bool IsOn() const { return m_on; }

private:
    bool m_on = false;
};

void RunPage(benchmark::State& state, HostToolPage& page, const char* target, const RunOverrides& overrides,
             std::size_t rows)
{
    const double echosBefore = OutEchos(target);
    for (auto _ : state) {
        const ToolRun::Result result = ToolRun::Once(page, QString::fromLatin1(target), overrides);
        if (!result.reached || std::size_t(result.rows.size()) != rows) {
            state.SkipWithError("the run did not list the expected rows");
            break;
        }
        state.PauseTiming();
        page.ClearRows();
        state.ResumeTiming();
    }
    if (state.iterations() > 0)
        state.counters["probes"] = (OutEchos(target) - echosBefore) / double(state.iterations());
}

void RunCommand(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        if (!Shell(command + " >/dev/null 2>&1")) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
    }
}

std::string FamilyOption(const char* target)
{
    return IsIpv6(target) ? "-6 " : "";
}

void BM_PingPage100(benchmark::State& state, const char* target)
{
    PingPage page(IpHelper::Instance());
    UseCatalogueColumns(page);
    RunOverrides overrides;
    overrides.count = 100;
    overrides.timeout = 1000;
    RunPage(state, page, target, overrides, 101);
}
BENCHMARK_CAPTURE(BM_PingPage100, ipv4, kTarget)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PingPage100, ipv6, kTarget6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PingSystem100(benchmark::State& state, const char* target)
{
    RunCommand(state, "ping " + FamilyOption(target) + "-q -c 100 -i 0 " + target);
}
BENCHMARK_CAPTURE(BM_PingSystem100, ipv4, kTarget)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PingSystem100, ipv6, kTarget6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TracePage(benchmark::State& state, const char* target)
{
    TracePage page(IpHelper::Instance());
    UseCatalogueColumns(page);
    RunPage(state, page, target, {}, 4);
    state.counters["probes/sequential"] = state.counters["probes"] / kSequentialProbes;
}
BENCHMARK_CAPTURE(BM_TracePage, ipv4, kTarget)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TracePage, ipv6, kTarget6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TraceSystem(benchmark::State& state, const char* target)
{
    RunCommand(state, "traceroute " + FamilyOption(target) + "-I -n " + target);
}
BENCHMARK_CAPTURE(BM_TraceSystem, ipv4, kTarget)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TraceSystem, ipv6, kTarget6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TracePageSilentRouter(benchmark::State& state)
{
    const SilentRouter silent;
    TracePage page(IpHelper::Instance());
    UseCatalogueColumns(page);
    RunOverrides overrides;
    overrides.timeout = kSilentTimeOut;
    if (silent.IsOn()) {
        const auto start = std::chrono::steady_clock::now();
        RunPage(state, page, kTarget, overrides, 4);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        if (state.iterations() > 0)
            state.counters["time/time-out"] = spent.count() / double(state.iterations()) / kSilentTimeOut;
    } else
        state.SkipWithError("cannot silence the router");
}
BENCHMARK(BM_TracePageSilentRouter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TraceSystemSilentRouter(benchmark::State& state)
{
    const SilentRouter silent;
    if (silent.IsOn())
        RunCommand(state, "traceroute -I -n -w " + std::to_string(kSilentTimeOut / 1000) + " " + kTarget);
    else
        state.SkipWithError("cannot silence the router");
}
BENCHMARK(BM_TraceSystemSilentRouter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (::geteuid() != 0 || !Shell("'" + kLabScript + "' up " + kLab)) {
        std::fprintf(stderr, "bench_pingtrace: needs root to build the lab (%s)\n", kLabScript.c_str());
        return 1;
    }
    // This thread, the page workers it starts and the commands it runs all
    // live in the lab's client.
    const int client = ::open(("/run/netns/" + kLab + "-c").c_str(), O_RDONLY | O_CLOEXEC);
    const bool joined = client >= 0 && ::setns(client, CLONE_NEWNET) == 0;
    if (client >= 0)
        ::close(client);
    // First contact waits for neighbour discovery along the path (and a
    // parallel trace can lose probes to it): make it before measuring.
    if (joined) {
        Shell(std::string("ping -q -c 1 -W 1 ") + kTarget + " >/dev/null 2>&1");
        Shell(std::string("ping -6 -q -c 1 -W 1 ") + kTarget6 + " >/dev/null 2>&1");
        benchmark::RunSpecifiedBenchmarks();
    }
    Shell("'" + kLabScript + "' down " + kLab);
    benchmark::Shutdown();
    return joined ? 0 : 1;
}
