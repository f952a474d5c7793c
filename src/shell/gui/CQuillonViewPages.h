#pragma once

#include <map>
#include <memory>

class PageWorker;

// The view's pages: one object of every page id for the view's whole life.
class CQuillonViewPages
{
public:
    CQuillonViewPages();
    ~CQuillonViewPages();
    CQuillonViewPages(const CQuillonViewPages&) = delete;
    CQuillonViewPages& operator=(const CQuillonViewPages&) = delete;

    // Null for an id the view has no page for.
    PageWorker* Page(int pageId) const;
    bool IsToolBusy() const; // scanner, ping or trace

    // Asks every worker to stop (the scheduler first) and returns once none
    // runs, serving the UI thread's events meanwhile: workers hand their
    // list updates to this thread.
    void StopAllAndWait();

private:
    std::map<int, std::unique_ptr<PageWorker>> m_pages;
};
