#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

// One run of `command` per iteration, its output read to the end; the
// count of its rows (lines after the header) as a counter.
inline void RunListing(benchmark::State& state, const char* command)
{
    std::vector<char> chunk(1 << 16);
    long lines = 0;
    for (auto _ : state) {
        FILE* pipe = ::popen(command, "r");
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

// The system's own socket listing, `ss -tan`, as the baseline our TCP reads
// are measured against in the same run. Register with UseRealTime(): the
// time is spent in the child process.
inline void BM_SsTan(benchmark::State& state)
{
    RunListing(state, "ss -tan");
}
