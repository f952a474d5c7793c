// The scanner against the namespace lab of scripts/lab.sh, side by side with
// nmap on the same targets (root only; package nmap):
//   a /24 with 3 live hosts (198.18.2.0/24) and a blackholed /24
//   (198.18.3.0/24), TimeOut 500, against `nmap -sn -n`;
//   1,000 TCP ports of a lab host with a few listeners against
//   `nmap -sT -n -p1-1000`.
//   a /120 of IPv6 addresses behind the lab's routers with 3 live hosts
//   (2001:db8:2::/120: the last router and the two hosts; the others
//   unreachable once neighbour discovery fails) against `nmap -6 -sn -n` on
//   a list of the same 256 addresses.
// nmap's blackholed sweep takes minutes: it runs once. The "threads" counter
// is the most threads the process had while the scanner ran.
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

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// nmap takes an IPv6 range only as a list.
const std::string kV6List = "/tmp/" + kLab + "-v6.txt";

bool WriteIpv6List()
{
    std::ofstream list(kV6List);
    for (int low = 0; low < 256; ++low) {
        char text[32];
        std::snprintf(text, sizeof text, "2001:db8:2::%x\n", low);
        list << text;
    }
    return list.good();
}

int ThreadsNow()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    }
    return 0;
}

// The most threads the process has while it lives, itself left out.
class ThreadWatch
{
public:
    ThreadWatch()
        : m_watch([this] {
            while (!m_done) {
                m_most = std::max(m_most.load(), ThreadsNow() - 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~ThreadWatch()
    {
        m_done = true;
        m_watch.join();
    }
    int Most() const { return m_most; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<int> m_most{0};
    std::thread m_watch;
};

void RunScan(benchmark::State& state, const QVariant& first, const QVariant& last, bool ports)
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
    int threads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto watch = std::make_unique<ThreadWatch>();
        state.ResumeTiming();
        const bool ran = ScanOnce::Run(page, first, last, rows);
        state.PauseTiming();
        threads = std::max(threads, watch->Most());
        watch.reset();
        state.ResumeTiming();
        if (!ran) {
            state.SkipWithError("no echo request could be sent");
            break;
        }
        state.PauseTiming();
        state.counters["alive"] = double(rows.Items().size());
        state.counters["threads"] = double(threads);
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
    RunScan(state, QStringLiteral("198.18.2.0"), QStringLiteral("198.18.2.255"), false);
}
void BM_NmapLiveNet(benchmark::State& state)
{
    RunNmap(state, "-sn -n 198.18.2.0/24");
}
void BM_ScanBlackholedNet(benchmark::State& state)
{
    RunScan(state, QStringLiteral("198.18.3.0"), QStringLiteral("198.18.3.255"), false);
}
void BM_NmapBlackholedNet(benchmark::State& state)
{
    RunNmap(state, "-sn -n 198.18.3.0/24");
}
void BM_Scan1000Ports(benchmark::State& state)
{
    RunScan(state, QString::fromLatin1(kPortHost), QString::fromLatin1(kPortHost), true);
}
void BM_Nmap1000Ports(benchmark::State& state)
{
    RunNmap(state, std::string("-sT -n -p1-1000 ") + kPortHost);
}

void BM_ScanIpv6Net(benchmark::State& state)
{
    RunScan(state, QStringLiteral("2001:db8:2::"), QStringLiteral("2001:db8:2::ff"), false);
}
void BM_NmapIpv6Net(benchmark::State& state)
{
    RunNmap(state, "-6 -sn -n -iL " + kV6List);
}

BENCHMARK(BM_ScanLiveNet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NmapLiveNet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ScanBlackholedNet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NmapBlackholedNet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Scan1000Ports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Nmap1000Ports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ScanIpv6Net)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NmapIpv6Net)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
    const bool ipv6 = WriteIpv6List();
    // From here on every thread and child process is the lab's client.
    const bool joined = JoinNamespace("c");
    int result = 0;
    if (joined && ipv6 && listeners.size() == std::size(kListeners)) {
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
    std::remove(kV6List.c_str());
    return result;
}
