#include "pages/RowItem.h"

RowItem* RowItem::Root()
{
    static RowItem root;
    return &root;
}
