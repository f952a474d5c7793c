#pragma once

#include <QVariant>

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
    // Addresses as Start takes them. False when no echo request could be
    // sent or the range was refused (a report says why), or a scan was
    // running.
    static bool Run(ScanPage& page, const QVariant& first, const QVariant& last, OutputList& list);
};
