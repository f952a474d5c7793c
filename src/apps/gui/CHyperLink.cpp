#include "apps/gui/CHyperLink.h"

#include "apps/gui/DesktopOpener.h"
#include "apps/gui/OpenLink.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

CHyperLink::CHyperLink(const QString& text, const QString& target, QWidget* parent, unsigned style)
    : QLabel(parent)
    , m_style(style)
    , m_target(target.isEmpty() ? text : target)
    , m_opener(&DesktopOpener::System())
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(text.isEmpty() ? m_target : text);
    setToolTip(m_target);
    setFocusPolicy((m_style & kFocusOnClick) ? Qt::StrongFocus : Qt::TabFocus);
    if (!(m_style & kNoHandCursor))
        setCursor(Qt::PointingHandCursor);
    if (m_style & kUnderline) {
        QFont linkFont = font();
        linkFont.setUnderline(true);
        setFont(linkFont);
    }
    if (m_style & kAutoSize)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AutoSize();
    ApplyColour();
}

void CHyperLink::SetLinkText(const QString& text)
{
    hide();
    setText(text);
    AutoSize();
    show();
}

QColor CHyperLink::StateColour() const
{
    if (m_over && (m_style & kHoverColour))
        return kHoverColourValue;
    if (m_active && !(m_style & kNoActiveColour))
        return kActiveColour;
    return m_visited ? kVisitedColour : kLinkColour;
}

void CHyperLink::ApplyColour()
{
    QColor colour = StateColour();
    // The classic link colours vanish on a dark window; lift them there.
    if (palette().color(QPalette::Window).lightness() < 128)
        colour = colour.lighter(170);
    if (palette().color(QPalette::WindowText) == colour)
        return;
    m_applyingColour = true;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    m_applyingColour = false;
}

// Keeps the text box where its alignment anchors it: left, centre or right
// edge, top or vertical centre.
void CHyperLink::AutoSize()
{
    if (!(m_style & kAutoSize))
        return;
    const QMargins m = contentsMargins();
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    const QSize size(textSize.width() + m.left() + m.right(), textSize.height() + m.top() + m.bottom());
    const QRect old = geometry();
    int x = old.x();
    if (alignment() & Qt::AlignHCenter)
        x = old.x() + (old.width() - size.width()) / 2;
    else if (alignment() & Qt::AlignRight)
        x = old.x() + old.width() - size.width();
    int y = old.y();
    if (alignment() & Qt::AlignVCenter)
        y = old.y() + (old.height() - size.height()) / 2;
    setGeometry(QRect(QPoint(x, y), size));
    updateGeometry();
}

void CHyperLink::Open()
{
    const int result = OpenLink(m_target, *m_opener);
    if (result <= 32) {
        QApplication::beep();
        QMessageBox::warning(this, QApplication::applicationDisplayName(),
                             QStringLiteral("Can't open link:\n\n") + OpenLinkErrorText(result));
    } else {
        m_visited = true;
        ApplyColour();
    }
    Q_EMIT LinkOpened(result);
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    m_over = true;
    ApplyColour();
    QLabel::enterEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event)
{
    m_over = false;
    ApplyColour();
    QLabel::leaveEvent(event);
}

void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    if (m_style & kFocusOnClick)
        setFocus(Qt::MouseFocusReason);
    if (m_style & kOpenOnPress)
        Open();
    m_active = true;
    ApplyColour();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_active && !(m_style & kOpenOnPress))
        Open();
    else
        QLabel::mouseReleaseEvent(event);
}

void CHyperLink::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        Open();
    else
        QLabel::keyPressEvent(event);
}

void CHyperLink::focusInEvent(QFocusEvent* event)
{
    m_active = true;
    ApplyColour();
    QLabel::focusInEvent(event);
}

void CHyperLink::focusOutEvent(QFocusEvent* event)
{
    m_over = false;
    m_active = false;
    ApplyColour();
    QLabel::focusOutEvent(event);
}

void CHyperLink::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applyingColour)
        ApplyColour();
}
