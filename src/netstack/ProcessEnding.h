#pragma once

#include "platform/PrivilegedHelper.h"
#include "platform/ProcessHandle.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// End Process on the connection pages: the processes the rows name, each
// held by a pidfd opened when a pass found it, so that the signal reaches
// the process the user saw or none. SIGTERM first; a process still there
// after kGraceMs is offered to be forced with SIGKILL. Another user's
// process goes through the privileged helper, which checks the start time
// again.
class ProcessEnding
{
public:
    static constexpr int kGraceMs = 3000;

    explicit ProcessEnding(PrivilegedHelper helper);

    // Worker thread, after each pass: the processes the Process cells name.
    void Publish(const std::vector<std::shared_ptr<const ProcessTable::Identity>>& shown);

    // UI thread. `cell` is a row's Process cell ("name (PID)" ...).
    bool CanEnd(const QString& cell) const;
    QString EndQuestion(const QString& cell) const;
    // What the status bar says afterwards. Serves events while it waits.
    QString End(const QString& cell);
    // The process last asked to end is still there.
    bool CanForce() const;
    QString ForceQuestion() const;
    QString Force();

    // The PID a Process cell names, 0 for none (a user name, an empty cell).
    static int CellPid(const QString& cell);

private:
    std::shared_ptr<ProcessHandle> Find(const QString& cell) const;
    // By value: it may be the process last asked, which this forgets.
    QString Send(std::shared_ptr<ProcessHandle> process, int signal);
    static QString Named(const ProcessTable::Identity& process);

    mutable std::mutex m_lock; // the handles, replaced by the worker
    std::map<int, std::shared_ptr<ProcessHandle>> m_handles;
    std::shared_ptr<ProcessHandle> m_asked; // UI thread
    bool m_waiting = false;                 // UI thread
    PrivilegedHelper m_helper;
};
