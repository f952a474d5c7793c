#pragma once

// How many more files (sockets included) this process may open under its
// RLIMIT_NOFILE soft limit, after those open now and a reserve for the rest
// of the program (a quarter of the limit, at least kReserve). Never below 1.
class FileBudget
{
public:
    static constexpr int kReserve = 16;

    static int Spare();
};
