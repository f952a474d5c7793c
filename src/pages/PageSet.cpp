#include "pages/PageSet.h"

#include "pages/PageCatalogue.h"

PageSet::PageSet(const PageCatalogue& catalogue, const PageLimits& limits)
    : m_catalogue(catalogue)
{
    for (const PageEntry& entry : catalogue.Entries())
        m_pages.emplace(entry.pageId, catalogue.Create(entry.pageId));
    SetLimits(limits);
}

PageSet::~PageSet() = default;

PageWorker* PageSet::Page(int pageId) const
{
    const auto it = m_pages.find(pageId);
    return it == m_pages.end() ? nullptr : it->second.get();
}

bool PageSet::IsToolBusy() const
{
    for (const PageEntry& entry : m_catalogue.Entries()) {
        if (entry.target != PageTarget::None && Page(entry.pageId)->IsBusy())
            return true;
    }
    return false;
}

void PageSet::SetLimits(const PageLimits& limits)
{
    for (const auto& [id, page] : m_pages)
        page->SetLimits(limits);
}

void PageSet::StartKeptRunning()
{
    for (const auto& [id, page] : m_pages) {
        if (page->KeepsRunning())
            page->Start();
    }
}

void PageSet::StopAllAndWait()
{
    // All are asked first so that they end together; none may start again
    // meanwhile, whatever the events served while waiting ask for.
    if (PageWorker* scheduler = Page(kPageSchedule))
        scheduler->BeginClose();
    for (const auto& [id, page] : m_pages)
        page->BeginClose();
    for (const auto& [id, page] : m_pages)
        page->Close();
}
