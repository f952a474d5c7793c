#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The local SMB server's own command-line tools, run with an argument list
// (never through a shell) under the server's default configuration.
class SambaTools
{
public:
    struct Run
    {
        bool started = false; // false: the tool is not installed
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
        bool Succeeded() const { return started && exitCode == 0; }
    };

    // Whether the server's tools are installed at all.
    static bool Installed();

    // A started tool; Finish collects it. Several can run at once.
    class Process;
    static Process* Start(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    static Run Finish(Process* process);

    static Run Execute(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
};
