#include "shell/gui/CFlatHeaderCtrl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace {

// The room the style leaves for a section's text.
QRect LabelRect(const QHeaderView& header, const QStyleOptionHeader& option)
{
    return header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
}

} // namespace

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

QString CFlatHeaderCtrl::SectionLabel(int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option.text;
}

void CFlatHeaderCtrl::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Some styles cut a long text at the section's edge, mid-word and
    // without a sign that anything is missing: cut it here, with "…".
    QStyleOptionHeader section(*option);
    section.rect = orientation() == Qt::Horizontal
                       ? QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height())
                       : QRect(0, sectionViewportPosition(logicalIndex), width(), sectionSize(logicalIndex));
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, LabelRect(*this, section).width());
}

bool CFlatHeaderCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int logicalIndex = logicalIndexAt(help->pos());
    const QString text = logicalIndex < 0 || !model() ? QString() : model()->headerData(logicalIndex, orientation()).toString();
    if (!text.isEmpty() && SectionLabel(logicalIndex) != text)
        QToolTip::showText(help->globalPos(), text, viewport());
    else
        QToolTip::hideText();
    return true;
}
