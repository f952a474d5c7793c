#pragma once

#include <QAbstractItemDelegate>
#include <QIcon>
#include <QList>

class QHeaderView;
class RowItem;

// Draws one whole row of the output list from its RowItem: indent, the
// plus/minus box, the row icon, flag images and one-line ellipsised texts,
// then the selection or focus frame. Called with the row's rectangle.
class RowDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kIndentWidth = 18;
    static constexpr int kBoxSize = 11;
    static constexpr int kBoxAdvance = 14;
    static constexpr int kIconSize = 16;
    static constexpr int kIconAdvance = 18;
    static constexpr int kCellMargin = 2;

    RowDelegate(QHeaderView* header, QObject* parent);

    void SetImageLists(const QList<QIcon>& rowImages, const QList<QIcon>& flagImages);
    const QList<QIcon>& RowImages() const { return m_rowImages; }

    // The plus/minus box of a row drawn in rowRect (the whole row, in
    // viewport coordinates, starting at column 0's left edge).
    static QRect BoxRect(const QRect& rowRect, int indent);
    // Row height for a font: its height and leading plus 4, room for an icon.
    static int RowHeight(const QFontMetrics& metrics);

    // Whether a row is drawn as one text across the table: a row with fewer
    // cells than columns, and a row whose only text, in its first cell, is
    // too wide for the first column (a message in a table of records).
    bool DrawsAcross(const RowItem& row, int columns, const QFontMetrics& metrics) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void DrawCell(QPainter* painter, const QStyleOptionViewItem& option, const RowItem& row, int col, QRect rect) const;

    QHeaderView* m_header;
    QList<QIcon> m_rowImages;
    QList<QIcon> m_flagImages;
};
