#include "history/HistorySettings.h"

#include "core/Profile.h"

#include <algorithm>

namespace {

const QString kKeepRuns = QStringLiteral("KeepRuns");
const QString kKeepDays = QStringLiteral("KeepDays");
const QString kRttThreshold = QStringLiteral("RttThreshold");
const QString kLossThreshold = QStringLiteral("LossThreshold");

int Read(const QString& name, int def, int low, int high)
{
    return std::clamp(Profile::GetInt(QString::fromLatin1(HistorySettings::kSection), name, def), low, high);
}

} // namespace

HistorySettings HistorySettings::Load()
{
    HistorySettings settings;
    settings.keepRuns = Read(kKeepRuns, kDefaultKeepRuns, 1, kMaxKeepRuns);
    settings.keepDays = Read(kKeepDays, kDefaultKeepDays, 1, kMaxKeepDays);
    settings.rttThreshold = Read(kRttThreshold, kDefaultRttThreshold, 1, 100000);
    settings.lossThreshold = Read(kLossThreshold, kDefaultLossThreshold, 1, 100);
    return settings;
}

void HistorySettings::Save() const
{
    const QString section = QString::fromLatin1(kSection);
    Profile::WriteInt(section, kKeepRuns, keepRuns);
    Profile::WriteInt(section, kKeepDays, keepDays);
    Profile::WriteInt(section, kRttThreshold, rttThreshold);
    Profile::WriteInt(section, kLossThreshold, lossThreshold);
}
