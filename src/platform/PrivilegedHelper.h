#pragma once

#include "platform/IpHelperRecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QProcess;

// The few operations that need more rights than a desktop user has, done by
// quillon-helper started through a launcher that asks the system to
// authenticate the user (pkexec). The program tries each operation itself
// first and comes here only when the system refuses it for lack of rights.
class PrivilegedHelper
{
public:
    // What the helper and the program agree on: its operations' names and
    // its exit statuses (pkexec keeps 126 and 127 for itself).
    static constexpr const char* kDestroyTcp = "destroy-tcp";
    static constexpr const char* kUnmount = "unmount";
    static constexpr const char* kCloseShare = "close-share";
    static constexpr const char* kCloseSession = "close-session";
    static constexpr const char* kReadSmbState = "read-smb-state";
    static constexpr const char* kEndProcess = "end-process";
    static constexpr int kExitDone = 0;
    static constexpr int kExitFailed = 1;  // stdout: "failed ERRNO text"
    static constexpr int kExitRefused = 2; // stdout: "refused why"
    static constexpr int kExitDismissed = 126;
    static constexpr int kExitNotAuthorized = 127;

    enum class Outcome {
        Done,
        Failed,        // the helper ran and the system refused: `error` says why
        NotAuthorized, // authentication cancelled or refused: nothing was done
        NoLauncher,    // no way to ask for the rights on this system
        NotStarted,    // the launcher or the helper could not be run
    };
    struct Result
    {
        Outcome outcome = Outcome::NotStarted;
        int error = 0;
    };

    // `launcher` runs `helper` with its arguments after it (an empty one means
    // none is installed).
    PrivilegedHelper(QString launcher, QString helper);

    // The texts of the outcomes a caller tells the user about; `failed` has
    // a %1 for the system's reason, or is 0 for the reason alone.
    struct Texts
    {
        int failed = 0;
        int notAuthorized = 0;
        int noLauncher = 0;
    };
    // What the program says of `result`: nothing when it is done.
    static QString Said(const Result& result, const Texts& texts);

    // pkexec from the system, and the helper where the program's
    // installation or build tree puts it.
    static PrivilegedHelper System();

    // Whether an error from a direct call means "not allowed for this user".
    static bool IsLackOfRights(int error);

    // Resets one IPv4 TCP connection (ends in network order).
    Result DestroyTcp(const MIB_TCPROW& connection) const;
    // The same for a connection with IPv6 ends; a link-local one on the
    // interface of its local scope.
    Result DestroyTcp(const MIB_TCP6ROW& connection) const;
    // Sends `signal` (SIGTERM or SIGKILL) to the process `pid` if it is still
    // the one that started at `startTime`.
    Result EndProcess(int pid, std::uint64_t startTime, int signal) const;
    // Takes away the network mount on `mountPoint`, forced and detached.
    Result Unmount(const QString& mountPoint) const;
    // Stops sharing one share of the local SMB server.
    Result CloseShare(const QString& shareName) const;
    // Ends the sessions of `computer` (of its `user` only, if not empty).
    Result CloseSession(const QString& computer, const QString& user) const;

    // The local SMB server's state, read by one helper that answers for as
    // long as this object lives: one authentication for many reads.
    class StateSession
    {
    public:
        explicit StateSession(const PrivilegedHelper& helper);
        ~StateSession();
        StateSession(const StateSession&) = delete;
        StateSession& operator=(const StateSession&) = delete;

        // One answer line of the helper ("failed ..." or the state as one
        // JSON object). Once the helper has ended (not authorized, ...),
        // every later call gives that outcome without asking again.
        Result Read(QByteArray& answer);

    private:
        std::unique_ptr<QProcess> m_process;
        Result m_ended{Outcome::Done};
    };

private:
    Result Run(const QStringList& arguments) const;
    // Starts the helper through the launcher; an outcome other than Done
    // when it could not be.
    Result Start(QProcess& process, const QStringList& arguments) const;
    // What an ended helper's exit status and its first line say.
    static Result Ended(QProcess& process, const QByteArray& line);

    QString m_launcher;
    QString m_helper;
};
