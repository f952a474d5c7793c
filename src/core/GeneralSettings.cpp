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

// Zero or less would make every periodic worker spin, or a tree keep a
// single row; any positive value is used as stored.
int PositiveOr(int value, int def)
{
    return value > 0 ? value : def;
}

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
    Set(PositiveOr(Profile::GetInt(kSection, kMaxItems, kDefaultMaxItems), kDefaultMaxItems),
        PositiveOr(Profile::GetInt(kSection, kRefreshPeriod, kDefaultRefreshPeriod), kDefaultRefreshPeriod));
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
