// The TCP table with 20,000 loopback sockets open: our read against `ss -tan`
// in the same run. As root the sockets live in a network namespace of their
// own, so both see exactly them.
#include "platform/LinuxIpHelper.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kConnections = 10000; // two sockets each

// The accepted ends live in a child process: one process may not hold all
// 20,000 descriptors under the usual limit. Returns the client ends.
std::vector<int> OpenConnections(pid_t& holder)
{
    std::vector<int> clients;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4096) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return clients;
    holder = ::fork();
    if (holder == 0) {
        for (int i = 0; i < kConnections; ++i)
            ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::pause();
        ::_exit(0);
    }
    ::close(listener);
    for (int i = 0; i < kConnections; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client < 0 || ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            break;
        clients.push_back(client);
    }
    return clients;
}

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

void BM_SsTan(benchmark::State& state)
{
    std::vector<char> chunk(1 << 16);
    long lines = 0;
    for (auto _ : state) {
        FILE* pipe = ::popen("ss -tan", "r");
        if (!pipe) {
            state.SkipWithError("cannot start ss");
            break;
        }
        lines = 0;
        size_t read;
        while ((read = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
            for (size_t i = 0; i < read; ++i)
                lines += chunk[i] == '\n';
        ::pclose(pipe);
    }
    state.counters["rows"] = double(lines - 1);
}
BENCHMARK(BM_SsTan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0)
        std::system("ip link set lo up");
    rlimit limit;
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    pid_t holder = -1;
    const std::vector<int> fds = OpenConnections(holder);
    std::fprintf(stderr, "%zu loopback connections open (two sockets each)\n", fds.size());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int fd : fds)
        ::close(fd);
    if (holder > 0) {
        ::kill(holder, SIGTERM);
        ::waitpid(holder, nullptr, 0);
    }
    return 0;
}
