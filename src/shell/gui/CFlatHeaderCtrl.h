#pragma once

#include <QHeaderView>
#include <QSet>

// The output list's column header. Besides the divider double click of
// QHeaderView it reports the end of a divider drag, so that a width is
// stored once the user lets go rather than on every step of the drag. A
// header too long for its column ends in an ellipsis and shows in full as
// the column's tooltip.
class CFlatHeaderCtrl : public QHeaderView
{
    Q_OBJECT

public:
    explicit CFlatHeaderCtrl(QWidget* parent = nullptr);

    // The header text as the column shows it: whole, or cut with "…".
    QString SectionLabel(int logicalIndex) const;

Q_SIGNALS:
    void ResizeFinished(int logicalIndex, int newSize);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;

private:
    bool m_pressed = false;
    QSet<int> m_resized;
};
