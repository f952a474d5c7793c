#pragma once

// The run history's values in "Settings\History": how much it keeps and
// what counts as a change when two runs are compared.
struct HistorySettings
{
    static constexpr const char* kSection = "Settings\\History";
    static constexpr int kDefaultKeepRuns = 1000;
    static constexpr int kDefaultKeepDays = 90;
    static constexpr int kDefaultRttThreshold = 50;  // ms
    static constexpr int kDefaultLossThreshold = 25; // percentage points
    static constexpr int kMaxKeepRuns = 100000;
    static constexpr int kMaxKeepDays = 3650;

    int keepRuns = kDefaultKeepRuns; // per tool
    int keepDays = kDefaultKeepDays;
    int rttThreshold = kDefaultRttThreshold;
    int lossThreshold = kDefaultLossThreshold;

    // Values outside the options page's ranges read as the nearest bound.
    static HistorySettings Load();
    void Save() const;
};
