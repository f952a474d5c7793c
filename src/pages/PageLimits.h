#pragma once

#include "core/GeneralSettings.h"

// What the Options page's "Normal" values mean to a page: the most rows a
// tree keeps and the period of the periodic passes.
struct PageLimits
{
    int maxItems = GeneralSettings::kDefaultMaxItems;
    int refreshPeriodMs = GeneralSettings::kDefaultRefreshPeriod;

    // The values the program runs with now.
    static PageLimits Current() { return {GeneralSettings::MaxItems(), GeneralSettings::RefreshPeriod()}; }
};
