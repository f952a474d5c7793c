#include "netstack/ProcessEnding.h"

#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <utility>

namespace {

constexpr int kEndQuestionId = 356;   // "End %1 (PID %2), a process of the user %3? ..."
constexpr int kForceQuestionId = 357; // "%1 (PID %2) is still running. ..."
constexpr int kEndedId = 358;         // "%1 has ended."
constexpr int kStillRunningId = 359;  // "%1 is still running after being asked to end."
constexpr PrivilegedHelper::Texts kHelperTexts{.failed = 360, .notAuthorized = 361, .noLauncher = 362};

} // namespace

ProcessEnding::ProcessEnding(PrivilegedHelper helper) : m_helper(std::move(helper)) {}

void ProcessEnding::Publish(const std::vector<std::shared_ptr<const ProcessTable::Identity>>& shown)
{
    std::map<int, std::shared_ptr<ProcessHandle>> handles;
    {
        std::lock_guard lock(m_lock);
        for (const auto& process : shown) {
            if (handles.contains(process->pid))
                continue;
            const auto held = m_handles.find(process->pid);
            if (held != m_handles.end() && held->second->Identity().startTime == process->startTime)
                handles.emplace(process->pid, held->second);
        }
    }
    // Opened outside the lock: the UI thread may be asking meanwhile.
    for (const auto& process : shown) {
        if (!handles.contains(process->pid)) {
            if (std::shared_ptr<ProcessHandle> handle = ProcessHandle::Open(*process))
                handles.emplace(process->pid, std::move(handle));
        }
    }
    std::lock_guard lock(m_lock);
    m_handles.swap(handles);
}

int ProcessEnding::CellPid(const QString& cell)
{
    static const QRegularExpression kPid(QStringLiteral("\\((\\d+)\\)( \\+\\d+)?$"));
    const QRegularExpressionMatch match = kPid.match(cell);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

std::shared_ptr<ProcessHandle> ProcessEnding::Find(const QString& cell) const
{
    const int pid = CellPid(cell);
    std::lock_guard lock(m_lock);
    const auto found = m_handles.find(pid);
    return found != m_handles.end() ? found->second : nullptr;
}

bool ProcessEnding::CanEnd(const QString& cell) const
{
    const auto process = m_waiting ? nullptr : Find(cell);
    return process && !process->HasEnded();
}

QString ProcessEnding::Named(const ProcessTable::Identity& process)
{
    return QStringLiteral("%1 (PID %2)").arg(process.name).arg(process.pid);
}

QString ProcessEnding::EndQuestion(const QString& cell) const
{
    const auto process = Find(cell);
    if (!process)
        return {};
    const ProcessTable::Identity& identity = process->Identity();
    return LoadString(kEndQuestionId)
        .arg(identity.name)
        .arg(identity.pid)
        .arg(ProcessTable::UserName(identity.uid));
}

QString ProcessEnding::End(const QString& cell)
{
    const auto process = Find(cell);
    if (!process || m_waiting)
        return {};
    return Send(process, SIGTERM);
}

bool ProcessEnding::CanForce() const
{
    return !m_waiting && m_asked && !m_asked->HasEnded();
}

QString ProcessEnding::ForceQuestion() const
{
    if (!m_asked)
        return {};
    const ProcessTable::Identity& identity = m_asked->Identity();
    return LoadString(kForceQuestionId).arg(identity.name).arg(identity.pid);
}

QString ProcessEnding::Force()
{
    if (!CanForce())
        return {};
    return Send(m_asked, SIGKILL);
}

QString ProcessEnding::Send(std::shared_ptr<ProcessHandle> process, int signal)
{
    m_asked.reset();
    const ProcessTable::Identity& identity = process->Identity();
    const int error = process->Signal(signal);
    if (error == ESRCH)
        return LoadString(kEndedId).arg(Named(identity));
    if (error != 0 && !PrivilegedHelper::IsLackOfRights(error))
        return LoadString(kHelperTexts.failed).arg(ErrorMessageText(error));
    if (error != 0) {
        const PrivilegedHelper::Result result = m_helper.EndProcess(identity.pid, identity.startTime, signal);
        if (result.outcome == PrivilegedHelper::Outcome::Failed && result.error == ESRCH)
            return LoadString(kEndedId).arg(Named(identity));
        if (QString said = PrivilegedHelper::Said(result, kHelperTexts); !said.isEmpty())
            return said;
    }

    // The pidfd becomes readable when the process has ended.
    m_waiting = true;
    if (!process->HasEnded()) {
        QEventLoop wait;
        QSocketNotifier ended(process->Descriptor(), QSocketNotifier::Read);
        QObject::connect(&ended, &QSocketNotifier::activated, &wait, &QEventLoop::quit);
        QTimer::singleShot(kGraceMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    m_waiting = false;
    if (process->HasEnded())
        return LoadString(kEndedId).arg(Named(identity));
    m_asked = process;
    return LoadString(kStillRunningId).arg(Named(identity));
}
