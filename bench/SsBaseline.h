#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

// One run of a program as a whole process, its standard output counted in
// lines and its peak memory kept: the system's own socket listing and our
// window-less program are measured alike.
struct ProcessRun
{
    bool ran = false;
    long lines = 0;
    double peakMb = 0; // the child's largest resident size
    double cpuMs = 0;  // the child's user and system time
};

// `environment` entries ("NAME=value") are added to this process's own.
inline ProcessRun RunCounted(const std::vector<std::string>& command, const std::vector<std::string>& environment = {})
{
    ProcessRun run;
    int out[2];
    if (command.empty() || ::pipe(out) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        for (const std::string& entry : environment)
            ::putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::vector<char> chunk(1 << 16);
    ssize_t got;
    while ((got = ::read(out[0], chunk.data(), chunk.size())) > 0)
        for (ssize_t i = 0; i < got; ++i)
            run.lines += chunk[size_t(i)] == '\n';
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        run.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peakMb = double(usage.ru_maxrss) / 1024.0;
        run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    return run;
}

// Runs `command` once per iteration; counters: its output lines, peak
// memory and CPU time per run (steadier than wall time on a loaded
// machine). Register with UseRealTime(): the time is spent in the child.
inline void MeasureProcess(benchmark::State& state, const std::vector<std::string>& command,
                           const std::vector<std::string>& environment = {})
{
    ProcessRun run;
    double cpuMs = 0;
    for (auto _ : state) {
        run = RunCounted(command, environment);
        if (!run.ran) {
            state.SkipWithError(("cannot run " + command.front()).c_str());
            break;
        }
        cpuMs += run.cpuMs;
    }
    state.counters["lines"] = double(run.lines);
    state.counters["peakMB"] = run.peakMb;
    state.counters["cpuMs"] = cpuMs / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The system's own socket listing, `ss -tan`, as the baseline our TCP reads
// are measured against in the same run.
inline void BM_SsTan(benchmark::State& state)
{
    MeasureProcess(state, {"ss", "-tan"});
}
