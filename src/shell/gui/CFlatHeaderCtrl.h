#pragma once

#include <QHeaderView>
#include <QSet>

// The output list's column header. Besides the divider double click of
// QHeaderView it reports the end of a divider drag, so that a width is
// stored once the user lets go rather than on every step of the drag.
class CFlatHeaderCtrl : public QHeaderView
{
    Q_OBJECT

public:
    explicit CFlatHeaderCtrl(QWidget* parent = nullptr);

Q_SIGNALS:
    void ResizeFinished(int logicalIndex, int newSize);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    QSet<int> m_resized;
};
