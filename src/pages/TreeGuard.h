#pragma once

#include <atomic>
#include <thread>

// One of a tree's two guard flags. The holding thread may take it again
// (nested use never waits on itself). Another thread waits, serving its own
// events when it is the application's thread, until the guard is free or
// the abort flag is set; the wait then ends without the guard.
class TreeGuard
{
public:
    TreeGuard() = default;
    TreeGuard(const TreeGuard&) = delete;
    TreeGuard& operator=(const TreeGuard&) = delete;

    // True when taken (release it then); false when the wait was aborted.
    bool Take(const std::atomic<bool>* abort);
    void Release();
    bool IsFree() const;

private:
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // touched only by the owner
};
