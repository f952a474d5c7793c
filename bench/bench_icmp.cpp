// One echo request to 127.0.0.1 through the echo module (a handle per
// request, as the access layer sends it) against `ping -c 1`, and the same
// over IPv6 to ::1 against `ping -6 -c 1`.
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

void BM_Icmp6SendEcho(benchmark::State& state)
{
    std::vector<char> data(32, 'a');
    std::vector<char> reply(sizeof(ICMPV6_ECHO_REPLY) + data.size());
    IN6_ADDR loopback{};
    loopback.u[15] = 1;
    for (auto _ : state) {
        const HANDLE handle = LinuxIcmp::Icmp6CreateFile();
        if (handle == INVALID_HANDLE_VALUE) {
            state.SkipWithError("no right to send echo requests");
            break;
        }
        const DWORD count = LinuxIcmp::Icmp6SendEcho(handle, &loopback, 0, data.data(), WORD(data.size()), nullptr,
                                                     reply.data(), DWORD(reply.size()), 1000);
        LinuxIcmp::IcmpCloseHandle(handle);
        if (count != 1) {
            state.SkipWithError("no reply");
            break;
        }
    }
}
BENCHMARK(BM_Icmp6SendEcho)->Unit(benchmark::kMicrosecond);

void RunPing(benchmark::State& state, const char* command)
{
    for (auto _ : state) {
        if (std::system(command) != 0) {
            state.SkipWithError("ping failed");
            break;
        }
    }
}

void BM_PingOnce(benchmark::State& state)
{
    RunPing(state, "ping -c 1 -W 1 -q 127.0.0.1 >/dev/null 2>&1");
}
BENCHMARK(BM_PingOnce)->Unit(benchmark::kMicrosecond);

void BM_Ping6Once(benchmark::State& state)
{
    RunPing(state, "ping -6 -c 1 -W 1 -q ::1 >/dev/null 2>&1");
}
BENCHMARK(BM_Ping6Once)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
