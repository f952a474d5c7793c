// One echo request to 127.0.0.1 through the echo module (a handle per
// request, as the access layer sends it) against `ping -c 1`.
#include "platform/LinuxIcmp.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <vector>

namespace {

void BM_IcmpSendEcho(benchmark::State& state)
{
    std::vector<char> data(32, 'a');
    std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + data.size());
    for (auto _ : state) {
        const HANDLE handle = LinuxIcmp::IcmpCreateFile();
        if (handle == INVALID_HANDLE_VALUE) {
            state.SkipWithError("no right to send echo requests");
            break;
        }
        const DWORD count = LinuxIcmp::IcmpSendEcho(handle, inet_addr("127.0.0.1"), data.data(), WORD(data.size()),
                                                    nullptr, reply.data(), DWORD(reply.size()), 1000);
        LinuxIcmp::IcmpCloseHandle(handle);
        if (count != 1) {
            state.SkipWithError("no reply");
            break;
        }
    }
}
BENCHMARK(BM_IcmpSendEcho)->Unit(benchmark::kMicrosecond);

void BM_PingOnce(benchmark::State& state)
{
    for (auto _ : state) {
        if (std::system("ping -c 1 -W 1 -q 127.0.0.1 >/dev/null 2>&1") != 0) {
            state.SkipWithError("ping failed");
            break;
        }
    }
}
BENCHMARK(BM_PingOnce)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
