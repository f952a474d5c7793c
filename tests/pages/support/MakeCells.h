#pragma once

#include "pages/RowCells.h"

#include <QStringList>

inline RowCells MakeCells(const QStringList& texts, int image = -1)
{
    RowCells cells(static_cast<int>(texts.size()));
    for (int col = 0; col < texts.size(); ++col)
        cells.SetText(col, texts[col]);
    cells.SetImage(image);
    return cells;
}
