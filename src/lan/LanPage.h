#pragma once

#include "lan/LanApi.h"
#include "pages/InfoPage.h"
#include "platform/PrivilegedHelper.h"

class PlatformModules;

// Base of the pages of the local server's side: they read through the
// LAN-manager operations and rebuild their rows on every pass.
class LanPage : public InfoPage
{
public:
    LanPage(int pageId, const PlatformModules& modules);

protected:
    const PlatformModules& Modules() const { return m_modules; }

    // An enumeration failed with `status` (already reported). When the
    // server cannot be read at all (no rights, no server) the page says so
    // in its one row and the worker ends after showing it, so the report
    // comes once per showing; otherwise the pass fails and the last rows
    // stay.
    bool Failed(RowTree& tree, int status);

    // The worker tree's row with `cells` at the root, and the connection
    // names under `qualifier` as its children (one column each, `image`).
    void InsertWithChildren(RowTree& tree, const RowCells& cells, LanApi::Variant variant, const QString& qualifier,
                            int childImage);

    // Whether `row` of the display tree is a top-level row with a record
    // (not a child, nor the row that says why the page is empty).
    bool IsRecordRow(const RowItem* row);

    // A close the server refused this user, done by the helper instead:
    // whether it was, the program's words shown when not.
    // `notAuthorizedTextId`: what stayed as it was.
    static bool ClosedByHelper(const PrivilegedHelper::Result& result, int notAuthorizedTextId);

private:
    const PlatformModules& m_modules;
};
