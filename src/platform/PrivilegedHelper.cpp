#include "platform/PrivilegedHelper.h"

#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>

#include <cerrno>
#include <cstdint>

#ifndef QUILLON_HELPER_FROM_BINDIR
#define QUILLON_HELPER_FROM_BINDIR "../libexec/quillon-helper"
#endif

namespace {

// The user may leave the authentication dialog open; past this the request
// is given up as not authorized, and pkexec is ended with it.
constexpr int kAuthenticationWaitMs = 180'000;

QString Address(DWORD address)
{
    in_addr value{address};
    char text[INET_ADDRSTRLEN] = {};
    return QString::fromLatin1(inet_ntop(AF_INET, &value, text, sizeof text));
}

QString Address(const IN6_ADDR& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    return QString::fromLatin1(inet_ntop(AF_INET6, address.u, text, sizeof text));
}

QString Port(DWORD port)
{
    return QString::number(ntohs(std::uint16_t(port)));
}

} // namespace

PrivilegedHelper::PrivilegedHelper(QString launcher, QString helper)
    : m_launcher(std::move(launcher)), m_helper(std::move(helper))
{
}

PrivilegedHelper PrivilegedHelper::System()
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    // Installed, the helper is in libexec; in the build tree, beside the
    // program in its own folder.
    QString helper = QDir::cleanPath(exeDir.filePath(QStringLiteral(QUILLON_HELPER_FROM_BINDIR)));
    if (const QString built = exeDir.filePath(QStringLiteral("helper/quillon-helper"));
        !QFileInfo(helper).isExecutable() && QFileInfo(built).isExecutable())
        helper = built;
    return PrivilegedHelper(QStandardPaths::findExecutable(QStringLiteral("pkexec")), helper);
}

bool PrivilegedHelper::IsLackOfRights(int error)
{
    return error == EPERM || error == EACCES;
}

PrivilegedHelper::Result PrivilegedHelper::DestroyTcp(const MIB_TCPROW& connection) const
{
    return Run({QString::fromLatin1(kDestroyTcp), Address(connection.dwLocalAddr), Port(connection.dwLocalPort),
                Address(connection.dwRemoteAddr), Port(connection.dwRemotePort)});
}

PrivilegedHelper::Result PrivilegedHelper::DestroyTcp(const MIB_TCP6ROW& connection) const
{
    QStringList arguments{QString::fromLatin1(kDestroyTcp), Address(connection.LocalAddr),
                          Port(connection.dwLocalPort), Address(connection.RemoteAddr),
                          Port(connection.dwRemotePort)};
    // A link-local connection is found on its own interface only; no other
    // connection may name one.
    const auto linkLocal = [](const IN6_ADDR& address) {
        return address.u[0] == 0xfe && (address.u[1] & 0xc0) == 0x80;
    };
    if (linkLocal(connection.LocalAddr) || linkLocal(connection.RemoteAddr))
        arguments << QString::number(connection.dwLocalScopeId);
    return Run(arguments);
}

PrivilegedHelper::Result PrivilegedHelper::EndProcess(int pid, std::uint64_t startTime, int signal) const
{
    return Run({QString::fromLatin1(kEndProcess), QString::number(pid), QString::number(startTime),
                QString::number(signal)});
}

PrivilegedHelper::Result PrivilegedHelper::Unmount(const QString& mountPoint) const
{
    return Run({QString::fromLatin1(kUnmount), mountPoint});
}

PrivilegedHelper::Result PrivilegedHelper::CloseShare(const QString& shareName) const
{
    return Run({QString::fromLatin1(kCloseShare), shareName});
}

PrivilegedHelper::Result PrivilegedHelper::CloseSession(const QString& computer, const QString& user) const
{
    QStringList arguments{QString::fromLatin1(kCloseSession), computer};
    if (!user.isEmpty())
        arguments << user;
    return Run(arguments);
}

PrivilegedHelper::Result PrivilegedHelper::Start(QProcess& process, const QStringList& arguments) const
{
    if (m_launcher.isEmpty())
        return {Outcome::NoLauncher};
    if (!QFileInfo(m_helper).isExecutable())
        return {Outcome::NotStarted, ENOENT};
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(m_launcher, QStringList{m_helper} + arguments);
    if (!process.waitForStarted())
        return {Outcome::NotStarted, ENOENT};
    return {Outcome::Done};
}

PrivilegedHelper::Result PrivilegedHelper::Run(const QStringList& arguments) const
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    if (const Result started = Start(process, arguments); started.outcome != Outcome::Done)
        return started;
    if (!process.waitForFinished(kAuthenticationWaitMs)) {
        process.kill();
        process.waitForFinished();
        return {Outcome::NotAuthorized};
    }
    return Ended(process, process.readAllStandardOutput().split('\n').constFirst());
}

PrivilegedHelper::Result PrivilegedHelper::Ended(QProcess& process, const QByteArray& line)
{
    if (process.exitStatus() != QProcess::NormalExit)
        return {Outcome::NotStarted, EINTR};
    const QList<QByteArray> said = line.split(' ');
    switch (process.exitCode()) {
    case kExitDone:
        return {Outcome::Done};
    case kExitFailed: {
        bool ok = false;
        const int error = said.size() > 1 && said[0] == "failed" ? said[1].toInt(&ok) : 0;
        return {Outcome::Failed, ok && error > 0 ? error : EPROTO};
    }
    case kExitRefused:
        return {Outcome::Failed, EINVAL};
    case kExitDismissed:
    case kExitNotAuthorized:
        return {Outcome::NotAuthorized};
    default:
        // pkexec's own failures and a helper that could not be run.
        return {Outcome::NotStarted, ENOEXEC};
    }
}

PrivilegedHelper::StateSession::StateSession(const PrivilegedHelper& helper) : m_process(std::make_unique<QProcess>())
{
    m_ended = helper.Start(*m_process, {QString::fromLatin1(kReadSmbState)});
}

PrivilegedHelper::StateSession::~StateSession()
{
    // The helper runs as root, out of this user's reach for signals: the
    // end of its input is what ends it. A launcher still asking for the
    // authentication runs for this user and can be ended.
    constexpr int kEndWaitMs = 5000;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(kEndWaitMs)) {
            m_process->kill();
            m_process->waitForFinished(kEndWaitMs);
        }
    }
}

PrivilegedHelper::Result PrivilegedHelper::StateSession::Read(QByteArray& answer)
{
    if (m_ended.outcome != Outcome::Done)
        return m_ended;
    if (m_process->state() == QProcess::Running && m_process->write("\n") == 1) {
        // The first answer waits for the authentication dialog.
        while (!m_process->canReadLine() && m_process->waitForReadyRead(kAuthenticationWaitMs)) {
        }
        if (m_process->canReadLine()) {
            answer = m_process->readLine().trimmed();
            return {Outcome::Done};
        }
    }
    if (m_process->state() != QProcess::NotRunning) {
        // Given up: no answer within the wait is no authorization.
        m_process->closeWriteChannel();
        m_ended = {Outcome::NotAuthorized};
        return m_ended;
    }
    m_ended = Ended(*m_process, m_process->readAllStandardOutput());
    if (m_ended.outcome == Outcome::Done)
        m_ended = {Outcome::NotStarted, EPROTO}; // ended without answering
    return m_ended;
}

QString PrivilegedHelper::Said(const Result& result, const Texts& texts)
{
    constexpr int kNotStartedTextId = 192; // "The privileged helper could not be started: %1"
    switch (result.outcome) {
    case Outcome::Done:
        return {};
    case Outcome::Failed:
        return texts.failed ? LoadString(texts.failed).arg(ErrorMessageText(result.error))
                            : ErrorMessageText(result.error);
    case Outcome::NotAuthorized:
        return LoadString(texts.notAuthorized);
    case Outcome::NoLauncher:
        return LoadString(texts.noLauncher);
    case Outcome::NotStarted:
        break;
    }
    return LoadString(kNotStartedTextId).arg(ErrorMessageText(result.error));
}
