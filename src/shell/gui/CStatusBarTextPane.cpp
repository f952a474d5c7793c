#include "shell/gui/CStatusBarTextPane.h"

#include <QPainter>

namespace {
constexpr int kMargin = 6;
}

CStatusBarTextPane::CStatusBarTextPane(const QString& initialText, QWidget* parent)
    : QWidget(parent)
    , m_width(TextWidth(initialText))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void CStatusBarTextPane::SetText(const QString& text)
{
    m_text = text;
    const int needed = TextWidth(text);
    if (needed > m_width) {
        m_width = needed;
        updateGeometry();
    }
    update();
}

QSize CStatusBarTextPane::sizeHint() const
{
    return QSize(m_width, fontMetrics().height() + 4);
}

void CStatusBarTextPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

int CStatusBarTextPane::TextWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text) + 2 * kMargin;
}
