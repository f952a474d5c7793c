#pragma once

#include "pages/PageIds.h"
#include "pages/PageWorker.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>

class COptionsSheetPage;
class PageSet;

// Where the navigation shows a page (PageNavigation.h): its item and, on a
// tabbed item, its upper tab and, below the "IP" tab, its lower tab. Pages
// of one item without tabs: one page.
struct PagePlace
{
    int folder = -1; // -1: the navigation never shows it (the scheduler)
    int item = -1;
    int tab = -1;
    int tabTextId = 0;
    int lowerTab = -1;
    int lowerTabTextId = 0;
};

// One of a page's own commands: in the Tools menu and at the end of the
// list's context menu while the page is current, and as a toolbar button
// there when `toolbar`. The page decides when it runs (PageWorker::CanRun).
struct PageCommand
{
    int id = 0;
    bool toolbar = false;
};

// What a tool page's Start takes from the view: a host, or a first and last
// address. Tool pages run per Start, never because they are shown.
enum class PageTarget { None, Host, AddressRange };

// One line of the catalogue: everything the program knows about a page
// beside the page's own class.
struct PageEntry
{
    int pageId = 0;
    PagePlace place{};
    QList<int> columns{}; // header string ids
    std::function<PagePtr()> create{};
    QList<PageCommand> commands{};
    int optionsPage = kOptionsNormal; // where Options opens while it is shown
    PageTarget target = PageTarget::None;
    QString helpTopic{}; // a file in the manual's html folder
};

// The program's pages, assembled at start from each subsystem's table, and
// the Options sheet's pages. The view, the navigation, the Options sheet and
// the snapshot program all read it.
class PageCatalogue
{
public:
    // The sheet page edits the pages it finds in the set; null leaves it out.
    using OptionsPageFactory = std::function<COptionsSheetPage*(const PageSet& pages)>;

    void Add(PageEntry entry);
    void AddOptionsPage(int optionsPage, OptionsPageFactory create);

    const QList<PageEntry>& Entries() const { return m_entries; }
    // Null for an id the catalogue does not hold.
    const PageEntry* Find(int pageId) const;
    // The pages of a navigation item, by upper then lower tab.
    QList<const PageEntry*> PagesOf(int folder, int item) const;
    // The page of an id with its columns and its stored settings read; null
    // for an id it does not hold.
    PagePtr Create(int pageId) const;
    // By sheet order (kOptionsNormal ...).
    const std::map<int, OptionsPageFactory>& OptionsPages() const { return m_optionsPages; }

private:
    QList<PageEntry> m_entries;
    std::map<int, OptionsPageFactory> m_optionsPages;
};
