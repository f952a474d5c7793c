#pragma once

#include <QtGlobal>

class OutputList;
class ScanPage;

// One scan of a range without a window, as Start in the window would run
// it, returning once it has ended: `list` then holds the page's rows (those
// of earlier runs included, as in the window). Settings changed on the page
// beforehand apply to this run without being saved.
//
// UI thread of a QCoreApplication only. The first call binds the page to
// `list`; the caller detaches it when done with the rows.
class ScanOnce
{
public:
    // Addresses in host byte order, as Start takes them. False when no
    // echo request could be sent (a report says why) or a scan was running.
    static bool Run(ScanPage& page, quint32 first, quint32 last, OutputList& list);
};
