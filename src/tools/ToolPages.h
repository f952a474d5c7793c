#pragma once

#include "pages/PageWorker.h"

class IpHelper;

// The network tool pages (scanner 20, ping 21, trace 22) by page id; null for
// an id this subsystem does not own.
PagePtr CreateToolPage(int pageId, const IpHelper& ip);
