#pragma once

#include <memory>

class PageWorker;

// The TCP/IP information pages (ids 1 to 15) by page id; null for an id this
// subsystem does not own. The window's view and the snapshot program both
// create their pages here.
std::unique_ptr<PageWorker> CreateNetstackPage(int pageId);
