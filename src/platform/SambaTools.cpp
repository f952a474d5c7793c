#include "platform/SambaTools.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// The tools answer in well under a second; one that hangs (a stuck lock
// database) must not hold a page's worker for ever.
constexpr int kToolTimeoutMs = 15000;

} // namespace

class SambaTools::Process : public QProcess
{
};

bool SambaTools::Installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("smbstatus")).isEmpty();
}

SambaTools::Process* SambaTools::Start(const QString& program, const QStringList& arguments,
                                       const QProcessEnvironment& environment)
{
    auto* process = new Process;
    process->setProcessEnvironment(environment);
    process->setProgram(program);
    process->setArguments(arguments);
    process->start(QIODevice::ReadOnly);
    return process;
}

SambaTools::Run SambaTools::Finish(Process* process)
{
    Run run;
    run.started = process->waitForStarted();
    if (run.started) {
        if (!process->waitForFinished(kToolTimeoutMs)) {
            process->kill();
            process->waitForFinished();
        }
        run.out = process->readAllStandardOutput();
        run.err = process->readAllStandardError();
        if (process->exitStatus() == QProcess::NormalExit)
            run.exitCode = process->exitCode();
    }
    delete process;
    return run;
}

SambaTools::Run SambaTools::Execute(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& environment)
{
    return Finish(Start(program, arguments, environment));
}
