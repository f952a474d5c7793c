#include "shell/gui/RowDelegate.h"

#include "pages/OutputList.h"
#include "pages/RowCells.h"
#include "pages/RowItem.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

RowDelegate::RowDelegate(QHeaderView* header, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_header(header)
{
}

void RowDelegate::SetImageLists(const QList<QIcon>& rowImages, const QList<QIcon>& flagImages)
{
    m_rowImages = rowImages;
    m_flagImages = flagImages;
}

QRect RowDelegate::BoxRect(const QRect& rowRect, int indent)
{
    const int x = rowRect.left() + kCellMargin + indent * kIndentWidth;
    const int y = rowRect.top() + (rowRect.height() - kBoxSize) / 2;
    return QRect(x, y, kBoxSize, kBoxSize);
}

int RowDelegate::RowHeight(const QFontMetrics& metrics)
{
    return std::max(metrics.height() + metrics.leading() + 4, kIconSize + 4);
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(0, RowHeight(option.fontMetrics));
}

bool RowDelegate::DrawsAcross(const RowItem& row, int columns, const QFontMetrics& metrics) const
{
    const RowCells& cells = row.Cells();
    if (cells.ColumnCount() != columns)
        return true;
    if (columns < 2 || cells.IsFlagCell(0) || cells.Text(0).isEmpty())
        return false;
    for (int col = 1; col < columns; ++col) {
        if (cells.IsFlagCell(col) || !cells.Text(col).isEmpty())
            return false;
    }
    int needed = 2 * kCellMargin + row.Indent() * kIndentWidth + metrics.horizontalAdvance(cells.Text(0));
    if (row.HasChildren())
        needed += kBoxAdvance;
    if (cells.Image() >= 0)
        needed += kIconAdvance;
    return needed > m_header->sectionSize(0);
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const OutputList*>(index.model());
    const RowItem* row = model ? model->ItemRow(index.row()) : nullptr;
    if (!row || row->Cells().ColumnCount() <= 0)
        return;

    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    // Qt's HasFocus marks the current row of a focused view.
    const bool rowFocused = option.state & QStyle::State_HasFocus;
    const bool listFocused = option.widget && option.widget->hasFocus();
    const bool highlighted = selected && listFocused;
    painter->fillRect(option.rect, palette.brush(highlighted ? QPalette::Highlight : QPalette::Base));
    painter->setPen(palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));

    const int cells = row->Cells().ColumnCount();
    const int columns = model->columnCount();
    const bool fullRow = !DrawsAcross(*row, columns, option.fontMetrics);
    // A lone first cell drawn across leaves the empty ones behind it out.
    const int last = fullRow || cells != columns ? std::min(cells, columns) - 1 : 0;
    for (int col = 0; col <= last; ++col) {
        QRect rect;
        if (fullRow) {
            rect = QRect(m_header->sectionViewportPosition(col), option.rect.top(), m_header->sectionSize(col), option.rect.height());
        } else {
            // Fewer cells than columns: one text across the row. Where there
            // are several, the leading ones keep their columns so that texts
            // never overlap.
            const int left = col == 0 ? option.rect.left() : m_header->sectionViewportPosition(col);
            const int right = col == last ? option.rect.right() + 1 : m_header->sectionViewportPosition(col) + m_header->sectionSize(col);
            rect = QRect(left, option.rect.top(), right - left, option.rect.height());
        }
        DrawCell(painter, option, *row, col, rect.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin));
    }

    const QRect frame = option.rect.adjusted(1, 1, -1, -1);
    if (rowFocused) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = frame;
        focus.backgroundColor = palette.color(highlighted ? QPalette::Highlight : QPalette::Base);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    } else if (selected && !listFocused) {
        painter->setPen(palette.color(QPalette::Highlight));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
    }
}

void RowDelegate::DrawCell(QPainter* painter, const QStyleOptionViewItem& option, const RowItem& row, int col, QRect rect) const
{
    const RowCells& cells = row.Cells();
    if (col == 0) {
        rect.setLeft(rect.left() + row.Indent() * kIndentWidth);
        if (row.HasChildren()) {
            const QRect box(rect.left(), rect.top() + (rect.height() - kBoxSize) / 2, kBoxSize, kBoxSize);
            painter->save();
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->setBrush(option.palette.brush(QPalette::Base));
            painter->drawRect(box.adjusted(0, 0, -1, -1));
            painter->setPen(option.palette.color(QPalette::Text));
            const int mid = box.top() + kBoxSize / 2;
            painter->drawLine(box.left() + 2, mid, box.right() - 2, mid);
            if (!row.IsExpanded()) {
                const int centre = box.left() + kBoxSize / 2;
                painter->drawLine(centre, box.top() + 2, centre, box.bottom() - 2);
            }
            painter->restore();
            rect.setLeft(rect.left() + kBoxAdvance);
        }
        const int image = cells.Image();
        if (image >= 0) {
            if (image < m_rowImages.size())
                m_rowImages.at(image).paint(painter, QRect(rect.left(), rect.top() + (rect.height() - kIconSize) / 2, kIconSize, kIconSize));
            rect.setLeft(rect.left() + kIconAdvance);
        }
    }
    if (rect.width() <= 0)
        return;
    if (cells.IsFlagCell(col)) {
        const int image = RowCells::ToInt(cells.Text(col));
        if (image >= 0 && image < m_flagImages.size())
            m_flagImages.at(image).paint(painter, QRect(rect.left(), rect.top() + (rect.height() - kIconSize) / 2, kIconSize, kIconSize));
        return;
    }
    const QString text = option.fontMetrics.elidedText(cells.Text(col), Qt::ElideRight, rect.width(), Qt::TextSingleLine);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
