#include "shell/gui/CQuillonViewPages.h"

#include "netstack/IpHelper.h"
#include "netstack/NetstackPages.h"
#include "pages/ColumnsOnlyPage.h"
#include "pages/PageIds.h"
#include "pages/PageWorker.h"
#include "tools/ToolPages.h"

namespace {

constexpr int kToolPages[] = {kPageScan, kPagePing, kPageTrace};

} // namespace

PagePtr CQuillonViewPages::CreatePage(int pageId)
{
    if (auto page = CreateNetstackPage(pageId, IpHelper::Instance()))
        return page;
    if (auto page = CreateToolPage(pageId, IpHelper::Instance()))
        return page;
    return MakePage<ColumnsOnlyPage>(pageId);
}

CQuillonViewPages::CQuillonViewPages(const Factory& create)
{
    for (int id = kPageHost; id <= kPageTrace; ++id)
        m_pages.emplace(id, create(id));
    m_pages.emplace(kPageSchedule, create(kPageSchedule));
    ApplyLimits(PageLimits::Current());
}

void CQuillonViewPages::ApplyLimits(const PageLimits& limits)
{
    for (const auto& [id, page] : m_pages)
        page->SetLimits(limits);
}

CQuillonViewPages::~CQuillonViewPages() = default;

PageWorker* CQuillonViewPages::Page(int pageId) const
{
    const auto it = m_pages.find(pageId);
    return it == m_pages.end() ? nullptr : it->second.get();
}

bool CQuillonViewPages::IsToolBusy() const
{
    for (int id : kToolPages) {
        if (Page(id)->IsBusy())
            return true;
    }
    return false;
}

void CQuillonViewPages::StopAllAndWait()
{
    // All are asked first so that they end together; none may start again
    // meanwhile, whatever the events served while waiting ask for.
    Page(kPageSchedule)->BeginClose();
    for (const auto& [id, page] : m_pages)
        page->BeginClose();
    for (const auto& [id, page] : m_pages)
        page->Close();
}
