#pragma once

#include "pages/PageWorker.h"

class IpHelper;

// The TCP/IP information pages (ids 1 to 15) by page id; null for an id this
// subsystem does not own. The window's view and the snapshot program both
// create their pages here.
PagePtr CreateNetstackPage(int pageId, const IpHelper& ip);
