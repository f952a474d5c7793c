#include "tools/FileBudget.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>

namespace {

// Open descriptors, the directory's own included; -1 when /proc is missing.
long long CountOpen()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    long long count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(folder);
    return count;
}

} // namespace

int FileBudget::Spare()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return INT_MAX;
    long long open = CountOpen();
    // Without /proc, guess: a probe short of a socket waits and is retried.
    if (open < 0)
        open = kReserve;
    const auto files = static_cast<long long>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
    const long long reserve = std::max<long long>(kReserve, files / 4);
    return int(std::clamp<long long>(files - open - reserve, 1, INT_MAX));
}
