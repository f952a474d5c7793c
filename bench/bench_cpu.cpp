// The running program's CPU use: `quillon` with its keep-running pages at the
// default refresh period and 1,000 loopback sockets open, measured from
// /proc/PID/stat over 30 s after a 5 s start, once with the connection
// pages' Process column on (the default) and once with it off. Goals: under
// 1 % of one core; the column adds at most 0.1 % of one core.
// Usage: bench_cpu [path/to/quillon [seconds]]; the window goes to the
// offscreen platform unless QT_QPA_PLATFORM says otherwise (xcb under Xvfb).
#include "LoopbackConnections.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kPairs = 500; // and the listener: 1,001 sockets
constexpr int kWarmUpSeconds = 5;
constexpr int kDefaultSeconds = 30;

// utime + stime of a process in clock ticks; -1 once it is gone.
long long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // The command name may hold blanks: count fields after its ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        else if (i == 15)
            stime = std::stoll(field);
    }
    return utime + stime;
}

std::string DefaultProgram()
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, length > 0 ? size_t(length) : 0);
    return path.substr(0, path.rfind('/')) + "/../app/quillon";
}

// Lookups must never reach the machine's resolver: an empty one here.
void EmptyResolver(const std::string& folder)
{
    const std::string file = folder + "/resolv.conf";
    std::ofstream(file).flush();
    ::mount(file.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr);
}

// The program's CPU use in % of one core over `seconds`, with default
// settings but the Process column as `process` says; negative when it did
// not keep running.
double Measure(const std::string& program, const std::string& folder, int seconds, bool process)
{
    // Settings of its own: the defaults, and the column.
    const std::string config = folder + (process ? "/on" : "/off");
    ::mkdir(config.c_str(), 0700);
    ::mkdir((config + "/Orvane").c_str(), 0700);
    std::ofstream(config + "/Orvane/Quillon.conf")
        << "[Settings]\nConnections\\ShowProcess=" << (process ? 1 : 0) << "\n";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::perror(program.c_str());
        ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(kWarmUpSeconds));
    const long long before = CpuTicks(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long long after = CpuTicks(pid);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    if (before < 0 || after < 0)
        return -1;
    return 100.0 * double(after - before) / double(::sysconf(_SC_CLK_TCK)) / elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1] : DefaultProgram();
    const int seconds = argc > 2 ? std::atoi(argv[2]) : kDefaultSeconds;
    const bool own = LoopbackConnections::EnterOwnNamespace();
    if (!own)
        std::fprintf(stderr, "not root: measuring in the machine's namespace\n");
    char folder[] = "/tmp/quillon-cpu-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    if (own)
        EmptyResolver(folder);
    const LoopbackConnections::Holders holders = LoopbackConnections::Hold(kPairs);

    const double on = Measure(program, folder, seconds, true);
    const double off = Measure(program, folder, seconds, false);
    LoopbackConnections::Release(holders);
    std::system((std::string("rm -rf ") + folder).c_str());
    if (on < 0 || off < 0) {
        std::fprintf(stderr, "%s did not keep running\n", program.c_str());
        return 1;
    }
    std::printf("quillon CPU over %d s, %d loopback sockets open: %.2f %% of one core with the Process column, "
                "%.2f %% without (%+.2f points)\n",
                seconds, holders.sockets, on, off, on - off);
    return 0;
}
