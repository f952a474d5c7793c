#pragma once

// "MaxItems" and "RefreshPeriod" of "Settings/Normal": process-wide values
// read once at start-up and replaced by the Options page. Every read takes a
// lock, so workers and trees on any thread see a replacement at their next use.
class GeneralSettings
{
public:
    static constexpr int kDefaultMaxItems = 5000;
    static constexpr int kDefaultRefreshPeriod = 500;

    static int MaxItems();
    static int RefreshPeriod();

    // Replaces both in memory, without a range check.
    static void Set(int maxItems, int refreshPeriod);

    // Reads both from the settings store, with the defaults above for a value
    // that is missing, zero or negative.
    static void Load();
    // Writes both to the settings store.
    static void Save();
};
