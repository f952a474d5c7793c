#include "util/gui/WidgetText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QVariant>
#include <QWidget>

QSize GetTextSize(const QWidget& widget)
{
    const QVariant property = widget.property("text");
    const QString text = property.canConvert<QString>() ? property.toString() : widget.windowTitle();
    return widget.fontMetrics().size(Qt::TextSingleLine, text);
}

bool DrawBitmapPart(QPainter& painter, const QPixmap& bitmap, const QRect& source, const QRect& target)
{
    if (!painter.isActive() || bitmap.isNull())
        return false;
    painter.drawPixmap(target, bitmap, source);
    return true;
}
