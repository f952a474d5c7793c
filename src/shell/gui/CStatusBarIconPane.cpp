#include "shell/gui/CStatusBarIconPane.h"

#include <QPainter>

CStatusBarIconPane::CStatusBarIconPane(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void CStatusBarIconPane::SetIcons(const QList<QIcon>& icons)
{
    m_icons = icons;
    update();
}

bool CStatusBarIconPane::SetIndex(int index)
{
    if (index == m_index)
        return false;
    m_index = index;
    update();
    return true;
}

QSize CStatusBarIconPane::sizeHint() const
{
    return QSize(kIconSize + 4, kIconSize + 2);
}

void CStatusBarIconPane::paintEvent(QPaintEvent*)
{
    if (m_index < 0 || m_index >= m_icons.size())
        return;
    const int side = qMin(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    QPainter painter(this);
    m_icons.at(m_index).paint(&painter, square);
}
