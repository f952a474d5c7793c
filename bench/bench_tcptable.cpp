// The TCP table with 20,000 loopback sockets open: our read against `ss -tan`
// in the same run. As root the sockets live in a network namespace of their
// own, so both see exactly them.
#include "LoopbackConnections.h"
#include "SsBaseline.h"

#include "platform/LinuxIpHelper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kPairs = 10000; // connected pairs, both ends open

void BM_GetTcpTable(benchmark::State& state)
{
    std::vector<char> buffer;
    DWORD rows = 0;
    for (auto _ : state) {
        ULONG size = 0;
        if (LinuxIpHelper::GetTcpTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER) {
            state.SkipWithError("size probe failed");
            break;
        }
        buffer.resize(size);
        auto* table = reinterpret_cast<MIB_TCPTABLE*>(buffer.data());
        if (LinuxIpHelper::GetTcpTable(table, &size, FALSE) != NO_ERROR) {
            state.SkipWithError("read failed");
            break;
        }
        rows = table->dwNumEntries;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GetTcpTable)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SsTan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!LoopbackConnections::EnterOwnNamespace())
        std::fprintf(stderr, "not root: measuring in the machine's namespace\n");
    const LoopbackConnections::Holders holders = LoopbackConnections::Hold(kPairs);
    std::fprintf(stderr, "%d loopback sockets open\n", holders.sockets);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LoopbackConnections::Release(holders);
    return 0;
}
