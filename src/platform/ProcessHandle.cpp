#include "platform/ProcessHandle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

int PidfdOpen(int pid)
{
    return int(syscall(SYS_pidfd_open, pid, 0));
}

} // namespace

std::unique_ptr<ProcessHandle> ProcessHandle::Open(const ProcessTable::Identity& identity, const ProcessTable& table)
{
    const int fd = PidfdOpen(identity.pid);
    if (fd < 0)
        return nullptr;
    // Read after the open: a PID reused in between shows its own start time.
    const auto now = table.Read(identity.pid);
    if (!now || now->startTime != identity.startTime) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<ProcessHandle>(new ProcessHandle(fd, identity));
}

ProcessHandle::ProcessHandle(int fd, ProcessTable::Identity identity) : m_fd(fd), m_identity(std::move(identity)) {}

ProcessHandle::~ProcessHandle()
{
    close(m_fd);
}

int ProcessHandle::Signal(int signal) const
{
    if (syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0) == 0)
        return 0;
    return errno;
}

bool ProcessHandle::HasEnded() const
{
    pollfd ended{m_fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&ended, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}
