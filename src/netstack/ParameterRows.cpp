#include "netstack/ParameterRows.h"

#include "pages/InfoPage.h"

#include <cstring>

std::vector<RowItem*> ParameterRows::EnsureFlatRows(const InfoPage& page, RowTree& tree,
                                                    std::span<const int> labelIds)
{
    if (tree.GetCount() != static_cast<int>(labelIds.size())) {
        page.PrepareTree(tree);
        for (int labelId : labelIds)
            InsertLabelled(tree, ROW_ROOT, labelId);
    }
    return Slots(tree, ROW_ROOT, labelIds.size());
}

RowItem* ParameterRows::InsertLabelled(RowTree& tree, RowItem* parent, int labelId, int image)
{
    RowCells cells(tree.GetColumnCount());
    cells.SetImage(image);
    RowItem* row = tree.InsertItem(cells, parent);
    if (row)
        tree.LoadItemText(row, 0, labelId);
    return row;
}

std::vector<RowItem*> ParameterRows::Children(const RowTree& tree, RowItem* parent)
{
    std::vector<RowItem*> rows;
    for (RowItem* row = tree.GetChildItem(parent); row; row = tree.GetNextSiblingItem(row))
        rows.push_back(row);
    return rows;
}

std::vector<RowItem*> ParameterRows::Slots(const RowTree& tree, RowItem* parent, std::size_t count)
{
    std::vector<RowItem*> rows = Children(tree, parent);
    if (rows.size() >= count)
        rows.resize(count);
    else
        rows.insert(rows.begin(), count - rows.size(), nullptr);
    return rows;
}

void ParameterRows::SetFlag(RowTree& tree, RowItem* row, bool on)
{
    tree.SetFlagCell(row, 1, 1);
    tree.SetItemInt(row, 1, on ? 1 : 0);
}

QString ParameterRows::TextOf(const char* bytes, std::size_t size)
{
    const void* end = std::memchr(bytes, '\0', size);
    const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - bytes) : size;
    return QString::fromUtf8(bytes, static_cast<qsizetype>(length));
}
