#include "shell/gui/CFlatHeaderCtrl.h"

#include <QMouseEvent>

CFlatHeaderCtrl::CFlatHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setStretchLastSection(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSectionResizeMode(QHeaderView::Interactive);
    connect(this, &QHeaderView::sectionResized, this, [this](int logicalIndex) {
        if (m_pressed)
            m_resized.insert(logicalIndex);
    });
}

void CFlatHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_resized.clear();
    QHeaderView::mousePressEvent(event);
}

void CFlatHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    m_pressed = false;
    const QSet<int> resized = std::exchange(m_resized, {});
    for (int section : resized)
        Q_EMIT ResizeFinished(section, sectionSize(section));
}
