#include "core/GeneralSettings.h"

#include "core/Profile.h"

#include <mutex>

namespace {

const QString kSection = QStringLiteral("Settings\\Normal");
const QString kMaxItems = QStringLiteral("MaxItems");
const QString kRefreshPeriod = QStringLiteral("RefreshPeriod");

std::mutex g_mutex;
int g_maxItems = GeneralSettings::kDefaultMaxItems;
int g_refreshPeriod = GeneralSettings::kDefaultRefreshPeriod;

} // namespace

int GeneralSettings::MaxItems()
{
    std::lock_guard lock(g_mutex);
    return g_maxItems;
}

int GeneralSettings::RefreshPeriod()
{
    std::lock_guard lock(g_mutex);
    return g_refreshPeriod;
}

void GeneralSettings::Set(int maxItems, int refreshPeriod)
{
    std::lock_guard lock(g_mutex);
    g_maxItems = maxItems;
    g_refreshPeriod = refreshPeriod;
}

void GeneralSettings::Load()
{
    Set(Profile::GetInt(kSection, kMaxItems, kDefaultMaxItems),
        Profile::GetInt(kSection, kRefreshPeriod, kDefaultRefreshPeriod));
}

void GeneralSettings::Save()
{
    int maxItems = 0;
    int refreshPeriod = 0;
    {
        std::lock_guard lock(g_mutex);
        maxItems = g_maxItems;
        refreshPeriod = g_refreshPeriod;
    }
    Profile::WriteInt(kSection, kMaxItems, maxItems);
    Profile::WriteInt(kSection, kRefreshPeriod, refreshPeriod);
}
