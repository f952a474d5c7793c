#pragma once

#include "history/RunDiff.h"

#include <QString>

// Desktop notifications (org.freedesktop.Notifications on the session bus)
// of what a scheduled run found changed. Without a session bus, or without a
// notification service running on it, nothing is sent; the call never waits
// for the notification service.
namespace ChangeNotifier {

// "Scanner 10.0.0.1 - 10.0.0.9: 3 changes".
QString Summary(const RunRecord& run, qsizetype changes);
// One line a change, at most `lines`, then "... and N more".
QString Body(const QList<RunDiff::Change>& changes, int lines = 8);

// False when there is no session bus or no notification service on it.
bool Notify(const QString& summary, const QString& body);

} // namespace ChangeNotifier
