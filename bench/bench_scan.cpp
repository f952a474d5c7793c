// The scanner against the namespace lab of scripts/lab.sh, side by side with
// nmap on the same targets (root only; package nmap):
//   a /24 with 3 live hosts (198.18.2.0/24) and a blackholed /24
//   (198.18.3.0/24), TimeOut 500, against `nmap -sn -n`;
//   1,000 TCP ports of a lab host with a few listeners against
//   `nmap -sT -n -p1-1000`.
// nmap's blackholed sweep takes minutes: it runs once.
#include "../tests/tools/support/ToolColumns.h"
#include "core/GeneralSettings.h"
#include "netstack/IpHelper.h"
#include "pages/OutputList.h"
#include "tools/ScanOnce.h"
#include "tools/ScanPage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kLab = "qbscan" + std::to_string(::getpid());
const std::string kLabScript = QUILLON_SOURCE_DIR "/scripts/lab.sh";
constexpr const char* kPortHost = "198.18.2.10";
constexpr quint16 kListeners[] = {21, 80, 443, 631, 993};

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

bool JoinNamespace(const std::string& node)
{
    const int fd = ::open(("/run/netns/" + kLab + "-" + node).c_str(), O_RDONLY | O_CLOEXEC);
    const bool joined = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0)
        ::close(fd);
    return joined;
}

// Listening sockets made inside the port host's namespace stay there.
std::vector<int> ListenOnPortHost()
{
    std::vector<int> sockets;
    std::thread([&] {
        if (!JoinNamespace("h1"))
            return;
        for (quint16 port : kListeners) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(port);
            local.sin_addr.s_addr = inet_addr(kPortHost);
            if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 && ::listen(fd, 64) == 0)
                sockets.push_back(fd);
        }
    }).join();
    return sockets;
}

quint32 HostOrder(const char* dotted)
{
    return ntohl(inet_addr(dotted));
}

void RunScan(benchmark::State& state, const char* first, const char* last, bool ports)
{
    ScanPage page(IpHelper::Instance());
    UseCatalogueColumns(page);
    page.Settings().SetTimeOut(500);
    page.Settings().SetShowAliveHostOnly(true);
    page.Settings().SetScanPorts(ports);
    QList<PortList::Item> list;
    for (quint16 port = 1; port <= 1000; ++port)
        list.append({{port, PortEntry::kTcp, QString::number(port)}, true});
    page.Ports().SetItems(list);
    OutputList rows;
    for (auto _ : state) {
        if (!ScanOnce::Run(page, HostOrder(first), HostOrder(last), rows)) {
            state.SkipWithError("no echo request could be sent");
            break;
        }
        state.PauseTiming();
        state.counters["alive"] = double(rows.Items().size());
        page.ClearRows();
        page.UpdateView();
        state.ResumeTiming();
    }
    page.Detach();
}

void RunNmap(benchmark::State& state, const std::string& arguments)
{
    for (auto _ : state) {
        if (!Shell("nmap " + arguments + " >/dev/null 2>&1")) {
            state.SkipWithError("nmap failed (package nmap)");
            break;
        }
    }
}

void BM_ScanLiveNet(benchmark::State& state)
{
    RunScan(state, "198.18.2.0", "198.18.2.255", false);
}
void BM_NmapLiveNet(benchmark::State& state)
{
    RunNmap(state, "-sn -n 198.18.2.0/24");
}
void BM_ScanBlackholedNet(benchmark::State& state)
{
    RunScan(state, "198.18.3.0", "198.18.3.255", false);
}
void BM_NmapBlackholedNet(benchmark::State& state)
{
    RunNmap(state, "-sn -n 198.18.3.0/24");
}
void BM_Scan1000Ports(benchmark::State& state)
{
    RunScan(state, kPortHost, kPortHost, true);
}
void BM_Nmap1000Ports(benchmark::State& state)
{
    RunNmap(state, std::string("-sT -n -p1-1000 ") + kPortHost);
}

BENCHMARK(BM_ScanLiveNet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NmapLiveNet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ScanBlackholedNet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NmapBlackholedNet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Scan1000Ports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Nmap1000Ports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (::geteuid() != 0) {
        std::fprintf(stderr, "bench_scan builds a namespace lab: run it as root\n");
        return 1;
    }
    // Nothing of the user's settings is read or written.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    IpHelper::Instance();
    QCoreApplication app(argc, argv);
    GeneralSettings::Set(GeneralSettings::kDefaultMaxItems, GeneralSettings::kDefaultRefreshPeriod);

    if (!Shell("'" + kLabScript + "' up " + kLab)) {
        std::fprintf(stderr, "the lab did not come up\n");
        return 1;
    }
    const std::vector<int> listeners = ListenOnPortHost();
    // From here on every thread and child process is the lab's client.
    const bool joined = JoinNamespace("c");
    int result = 0;
    if (joined && listeners.size() == std::size(kListeners)) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } else {
        std::fprintf(stderr, "could not join the lab or listen on %s\n", kPortHost);
        result = 1;
    }
    for (int fd : listeners)
        ::close(fd);
    Shell("'" + kLabScript + "' down " + kLab);
    return result;
}
