#pragma once

#include <QString>

#include <span>
#include <vector>

class InfoPage;
class RowItem;
class RowTree;

// Row building shared by the parameter and statistics pages: labels in
// column 0, values from column 1.
class ParameterRows
{
public:
    // The page's flat rows labelled with `labelIds`, as slots (see Slots).
    // The tree is rebuilt (prepared, empty values) only when its row count
    // differs, so values written by an earlier pass stay until overwritten.
    static std::vector<RowItem*> EnsureFlatRows(const InfoPage& page, RowTree& tree, std::span<const int> labelIds);

    // A new last child of `parent` with the tree's column count, `image`
    // and the label `labelId` in column 0.
    static RowItem* InsertLabelled(RowTree& tree, RowItem* parent, int labelId, int image = -1);

    // The children of `parent`, in order.
    static std::vector<RowItem*> Children(const RowTree& tree, RowItem* parent);

    // The children of `parent` as `count` slots, one per row the page
    // built. When the row limit ("MaxItems") trimmed the oldest rows, their
    // slots at the front are null, so every remaining row still gets its
    // own value and no write goes past the rows.
    static std::vector<RowItem*> Slots(const RowTree& tree, RowItem* parent, std::size_t count);

    // Column 1 as a flag cell showing `on` (copied as "Yes"/"No").
    static void SetFlag(RowTree& tree, RowItem* row, bool on);

    // Bytes up to the first NUL within `size`, as text.
    static QString TextOf(const char* bytes, std::size_t size);
};
