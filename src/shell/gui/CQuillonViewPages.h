#pragma once

#include "pages/PageWorker.h"

#include <functional>
#include <map>
struct PageLimits;

// The view's pages: one object of every page id for the view's whole life.
class CQuillonViewPages
{
public:
    using Factory = std::function<PagePtr(int pageId)>;

    // The program's page for an id; a page whose reader is not built yet
    // shows its columns only.
    static PagePtr CreatePage(int pageId);

    explicit CQuillonViewPages(const Factory& create = &CQuillonViewPages::CreatePage);
    ~CQuillonViewPages();
    CQuillonViewPages(const CQuillonViewPages&) = delete;
    CQuillonViewPages& operator=(const CQuillonViewPages&) = delete;

    // Null for an id the view has no page for.
    PageWorker* Page(int pageId) const;
    bool IsToolBusy() const; // scanner, ping or trace
    void ApplyLimits(const PageLimits& limits);

    // Stops every worker for good (the scheduler first) and returns once
    // none runs, serving the UI thread's events meanwhile: workers may need
    // this thread before they notice the stop. No page starts again.
    void StopAllAndWait();

private:
    std::map<int, PagePtr> m_pages;
};
