#include "shell/gui/BusyIndicator.h"

#include <QMetaObject>
#include <QPainter>
#include <QtMath>

#include <chrono>

BusyIndicator::BusyIndicator(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFixedSize(kSize, kSize);
}

BusyIndicator::~BusyIndicator()
{
    Stop();
}

QSize BusyIndicator::sizeHint() const
{
    return {kSize, kSize};
}

void BusyIndicator::Start()
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
    }
    m_thread = std::thread(&BusyIndicator::Run, this);
}

void BusyIndicator::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_frame = 0;
    update();
}

void BusyIndicator::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(kFramePeriodMs), [this] { return m_stopRequested; })) {
        // Queued to this widget: a frame still in the queue when the
        // indicator is destroyed is discarded with it.
        QMetaObject::invokeMethod(this, &BusyIndicator::NextFrame, Qt::QueuedConnection);
    }
}

void BusyIndicator::NextFrame()
{
    if (!m_thread.joinable())
        return;
    m_frame = (m_frame + 1) % kFrames;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent* event)
{
    // Idle, it draws nothing at all: an empty sunken well on every page
    // would read as a control that does nothing.
    if (!m_thread.joinable())
        return;
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = contentsRect();
    const qreal outer = qMin(area.width(), area.height()) / 2.0 - 1.0;
    const qreal inner = outer * 0.45;
    painter.translate(area.center());
    QColor colour = palette().color(QPalette::WindowText);
    QPen pen(colour, qMax<qreal>(1.5, outer / 4.0), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kFrames; ++i) {
        // The spoke of the current frame is darkest; the tail fades behind it.
        const int age = (m_frame - i + kFrames) % kFrames;
        colour.setAlphaF(1.0 - 0.8 * age / kFrames);
        pen.setColor(colour);
        painter.setPen(pen);
        const qreal angle = 2.0 * M_PI * i / kFrames;
        const QPointF direction(qSin(angle), -qCos(angle));
        painter.drawLine(direction * inner, direction * outer);
    }
}
