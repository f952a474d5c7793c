#include "pages/PageCatalogue.h"

#include <algorithm>
#include <tuple>

void PageCatalogue::Add(PageEntry entry)
{
    m_entries.append(std::move(entry));
}

void PageCatalogue::AddOptionsPage(int optionsPage, OptionsPageFactory create)
{
    m_optionsPages[optionsPage] = std::move(create);
}

const PageEntry* PageCatalogue::Find(int pageId) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [pageId](const PageEntry& entry) { return entry.pageId == pageId; });
    return it == m_entries.end() ? nullptr : &*it;
}

QList<const PageEntry*> PageCatalogue::PagesOf(int folder, int item) const
{
    QList<const PageEntry*> pages;
    for (const PageEntry& entry : m_entries) {
        if (entry.place.folder == folder && entry.place.item == item)
            pages.append(&entry);
    }
    std::sort(pages.begin(), pages.end(), [](const PageEntry* a, const PageEntry* b) {
        return std::tie(a->place.tab, a->place.lowerTab) < std::tie(b->place.tab, b->place.lowerTab);
    });
    return pages;
}

PagePtr PageCatalogue::Create(int pageId) const
{
    const PageEntry* entry = Find(pageId);
    if (!entry)
        return nullptr;
    PagePtr page = entry->create();
    page->SetColumns(entry->columns);
    page->LoadSettings();
    return page;
}
