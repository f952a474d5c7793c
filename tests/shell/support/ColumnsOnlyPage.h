#pragma once

#include "pages/InfoPage.h"

// A page with the column headers of its catalogue line and no rows: the
// view's tests drive the page protocol without reading the system. Its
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
