#pragma once

#include "pages/InfoPage.h"

// Stands in for a page whose reader is not built yet: its table has the
// page's column headers and no rows, so nothing invented is ever shown. Its
// worker ends at once, as a page with nothing to read would.
class ColumnsOnlyPage : public InfoPage
{
public:
    explicit ColumnsOnlyPage(int pageId);

    // The tools and the scheduler run per Start, never because they are shown.
    void Attach(OutputList* list) override;
    // Nothing to read: the worker ends without a pass.
    bool BuildPass(RowTree&) override { return false; }
};
