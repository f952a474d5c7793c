#include "netstack/NetstackPages.h"

#include "pages/PageIds.h"
#include "pages/PageWorker.h"

std::unique_ptr<PageWorker> CreateNetstackPage(int pageId)
{
    switch (pageId) {
    default:
        return nullptr;
    }
}
