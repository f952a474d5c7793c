#pragma once

class InfoPage;

// The table pages keep one worker row per table entry and rewrite the rows in
// place while the number of entries stays the same, so an unchanged table
// changes nothing in the list.
class EntryRows
{
public:
    // When the worker tree's top-level row count differs from `entries`,
    // resets it to the page's columns with one empty row per entry (the
    // "MaxItems" limit still applies). True when it rebuilt the rows.
    static bool Fit(InfoPage& page, int entries);
};
