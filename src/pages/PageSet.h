#pragma once

#include "pages/PageWorker.h"

#include <map>

class PageCatalogue;

// One object of every page of a catalogue, for the set's whole life.
class PageSet
{
public:
    PageSet(const PageCatalogue& catalogue, const PageLimits& limits);
    ~PageSet();
    PageSet(const PageSet&) = delete;
    PageSet& operator=(const PageSet&) = delete;

    const PageCatalogue& Catalogue() const { return m_catalogue; }
    // Null for an id the set has no page for.
    PageWorker* Page(int pageId) const;
    // Whether a tool page (one with a target) is busy.
    bool IsToolBusy() const;
    void SetLimits(const PageLimits& limits);
    // Starts the pages that keep running while hidden.
    void StartKeptRunning();

    // Stops every worker for good (the scheduler first) and returns once
    // none runs, serving the UI thread's events meanwhile: workers may need
    // this thread before they notice the stop. No page starts again.
    void StopAllAndWait();

private:
    const PageCatalogue& m_catalogue;
    std::map<int, PagePtr> m_pages;
};
