#pragma once

#include "pages/PageWorker.h"
#include "platform/IpHelperRecords.h"

#include <QStringList>

#include <arpa/inet.h>

// The display tree's top-level rows of a page, each as "cell | cell | ...",
// the columns a setting hides left out.
inline QStringList DisplayRows(PageWorker& page)
{
    auto lock = page.LockUpdate();
    RowTree& tree = page.GetDisplayTree();
    QStringList rows;
    for (RowItem* row = tree.GetChildItem(ROW_ROOT); row; row = tree.GetNextSiblingItem(row)) {
        QStringList cells;
        for (int col = 0; col < tree.GetColumnCount() - page.HiddenColumnCount(); ++col)
            cells << tree.GetItemText(row, col);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// A dotted address and a port as the records hold them.
inline DWORD Ipv4(const char* dotted)
{
    return inet_addr(dotted);
}

inline DWORD Port(int port)
{
    return htons(std::uint16_t(port));
}
