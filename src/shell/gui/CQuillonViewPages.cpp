#include "shell/gui/CQuillonViewPages.h"

#include "netstack/NetstackPages.h"
#include "pages/ColumnsOnlyPage.h"
#include "pages/PageIds.h"
#include "pages/PageWorker.h"

#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kToolPages[] = {kPageScan, kPagePing, kPageTrace};
constexpr int kWaitSliceMs = 10;

} // namespace

std::unique_ptr<PageWorker> CQuillonViewPages::CreatePage(int pageId)
{
    if (auto page = CreateNetstackPage(pageId))
        return page;
    return std::make_unique<ColumnsOnlyPage>(pageId);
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
    Page(kPageSchedule)->RequestStop();
    for (const auto& [id, page] : m_pages)
        page->RequestStop();
    const auto anyBusy = [this] {
        for (const auto& [id, page] : m_pages) {
            if (page->IsBusy())
                return true;
        }
        return false;
    };
    while (anyBusy()) {
        QEventLoop loop;
        QTimer::singleShot(kWaitSliceMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
