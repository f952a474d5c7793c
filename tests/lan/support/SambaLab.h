#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private SMB server for the tests: this process in its own mount and
// network namespaces, the server's default configuration replaced there by
// a temporary one (so the program's tools read it too), a share of the
// configuration file ("confshare", writable, with "h.txt"), a registry
// share ("regshare") and a user share ("ushare"), a setting in an included
// file only root may read, and a client computer
// 127.0.0.2 in a namespace of its own joined by a veth pair.
class SambaLab
{
public:
    // Before this process starts any thread: the private namespaces. The
    // calling thread and every thread and process it starts later live in
    // them. Root only.
    static bool EnterNamespaces(QString& error);

    // Puts a wrapper of the server's status tool first on PATH that adds a
    // line to `countFile` per run; before any thread starts.
    static bool CountStatusRuns(const QString& folder, const QString& countFile);
    static int StatusRuns(const QString& countFile);

    SambaLab();
    ~SambaLab();
    SambaLab(const SambaLab&) = delete;
    SambaLab& operator=(const SambaLab&) = delete;

    bool IsUp() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }

    // (Re)creates the registry and the user share.
    bool AddShares();
    QString SharePath(const QString& folder) const { return m_dir.filePath(folder); }
    QString ClientNamespace() const { return m_client; }
    // The server's state as its status tool prints it now.
    QByteArray Status() const;

    // A setting the configuration takes from an included file only root
    // may read.
    static QString RootOnlySetting() { return QStringLiteral("cn=root-only-0600"); }

    // The administrator's login the server accepts for closing files.
    static QString AdminPassword() { return QStringLiteral("lab-admin-pw"); }

    // Runs a shell command line; true on exit 0.
    static bool Run(const QString& commandLine, QByteArray* out = nullptr);

private:
    bool Start();
    QTemporaryDir m_dir;
    QString m_client;
    QString m_error;
};

// smbclient on 127.0.0.2, connected to one share, kept alive by a FIFO it
// reads its commands from.
class SmbClient
{
public:
    SmbClient(const SambaLab& lab, const QString& share);
    ~SmbClient();

    bool Send(const QString& command);
    // Waits until the client's output holds `text`.
    bool WaitFor(const QString& text, int timeoutMs = 5000);
    QString Output();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
};
