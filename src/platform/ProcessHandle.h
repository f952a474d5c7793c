#pragma once

#include "platform/ProcessTable.h"

#include <memory>

// One process held by a pidfd: a signal sent through it reaches that
// process or none, even once its PID has been given to another one.
class ProcessHandle
{
public:
    // Opens the process `identity` names; null when it has ended, or its PID
    // now names a process that started at another time.
    static std::unique_ptr<ProcessHandle> Open(const ProcessTable::Identity& identity,
                                               const ProcessTable& table = ProcessTable());
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    const ProcessTable::Identity& Identity() const { return m_identity; }
    // 0, or an errno value: ESRCH once it has ended, EPERM for a process the
    // user may not signal.
    int Signal(int signal) const;
    bool HasEnded() const;
    // Readable once the process has ended.
    int Descriptor() const { return m_fd; }

private:
    ProcessHandle(int fd, ProcessTable::Identity identity);

    int m_fd;
    ProcessTable::Identity m_identity;
};
