#include "history/ChangeNotifier.h"

#include "util/StringTable.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

constexpr int kProgramName = 128;
constexpr int kSummaryText = 391; // "%1 %2: %3 changes"
constexpr int kMoreText = 392;    // "... and %1 more"
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The notification service's own time-out.
constexpr int kServerTimeout = -1;

} // namespace

QString ChangeNotifier::Summary(const RunRecord& run, qsizetype changes)
{
    return LoadString(kSummaryText).arg(RunTools::Name(run.tool), run.target).arg(changes);
}

QString ChangeNotifier::Body(const QList<RunDiff::Change>& changes, int lines)
{
    QStringList text;
    for (const RunDiff::Change& change : changes) {
        if (text.size() == lines) {
            text << LoadString(kMoreText).arg(changes.size() - lines);
            break;
        }
        QString line = RunDiff::KindText(change.kind) + QStringLiteral(": ") + change.key;
        if (!change.before.isEmpty() && !change.after.isEmpty())
            line += QStringLiteral(" (%1 \u2192 %2)").arg(change.before, change.after);
        else if (!change.before.isEmpty() || !change.after.isEmpty())
            line += QStringLiteral(" (%1)").arg(change.before + change.after);
        text << line;
    }
    return text.join(u'\n');
}

bool ChangeNotifier::Notify(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked of the bus itself, which always answers: a service that is only
    // installed is not started for a notice nobody asked for.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << LoadString(kProgramName) << uint(0) << QStringLiteral("quillon") << summary << body << QStringList()
         << QVariantMap() << kServerTimeout;
    // Sent without waiting: a service that does not answer holds up nothing.
    return bus.send(call);
}
