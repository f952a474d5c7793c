#pragma once

#include <QString>

#include <functional>

// Network namespaces for tests: a private one for the test's own thread,
// the lab of scripts/lab.sh, and threads that run inside a lab namespace or
// without a capability.
namespace NetworkLab {

// Moves the calling thread (and the threads and processes it starts later)
// into a new network namespace with loopback up. Root only.
bool EnterPrivateNetwork();

// Sets net.ipv4.ping_group_range of the caller's namespace.
bool SetPingGroupRange(const QString& range);

// Runs a shell command line (in the caller's namespaces); true on exit 0.
bool Run(const QString& commandLine);

// Runs `work` on a thread of its own inside the network namespace `name`
// (one of /run/netns); false when the namespace cannot be joined.
bool RunInNamespace(const QString& name, const std::function<void()>& work);

// Runs `work` on a thread of its own in a new network namespace, which
// holds only loopback (down). Root only.
void RunInPrivateNetwork(const std::function<void()>& work);

// Runs `work` on a thread of its own whose effective capabilities are
// cleared, as an ordinary user's would be.
void RunWithoutCapabilities(const std::function<void()>& work);

// The calling thread (and the threads and programs it starts later) in the
// network namespace `name` (one of /run/netns) while this lives; then back
// where it was.
class ThreadInNamespace
{
public:
    explicit ThreadInNamespace(const QString& name);
    ~ThreadInNamespace();
    ThreadInNamespace(const ThreadInNamespace&) = delete;
    ThreadInNamespace& operator=(const ThreadInNamespace&) = delete;
    bool IsIn() const { return m_in; }

private:
    int m_home = -1;
    bool m_in = false;
};

// scripts/lab.sh up|down, with a name unique to this process.
class Lab
{
public:
    explicit Lab(const QString& tag);
    ~Lab();
    bool IsUp() const { return m_up; }
    QString Namespace(const QString& node) const { return m_name + '-' + node; }
    // scripts/lab.sh lossy: the first router drops `percent` of its own
    // ICMP answers (0 turns the rule off).
    bool SetLossy(int percent);

private:
    QString m_name;
    bool m_up = false;
};

} // namespace NetworkLab
