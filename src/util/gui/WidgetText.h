#pragma once

#include <QSize>

class QPainter;
class QPixmap;
class QRect;
class QWidget;

// Width and height of the widget's current text (its "text" property where it
// has one, else its window title) in the widget's font.
QSize GetTextSize(const QWidget& widget);

// Copies `source` of the pixmap into `target`, stretched to fit. False when
// the painter is not active or the pixmap is null.
bool DrawBitmapPart(QPainter& painter, const QPixmap& bitmap, const QRect& source, const QRect& target);
