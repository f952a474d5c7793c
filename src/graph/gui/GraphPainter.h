#pragma once

#include "graph/GraphModel.h"

#include <QFont>
#include <QPalette>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

// One picture of a graph: the model's samples over a time window, drawn with
// a palette's colours (so dark themes get light text) into any paint device:
// the widget, a PNG image or an SVG file.
class GraphPainter
{
public:
    struct Scene
    {
        std::vector<GraphModel::Window> series;
        qint64 from = 0;
        qint64 to = 0;
        QString unit;
        bool prefixed = false;
        QString highlighted; // a group; empty: none
        std::optional<qreal> pointerX; // where the value under the pointer is shown
    };

    GraphPainter(Scene scene, const QPalette& palette, const QFont& font);

    void Paint(QPainter& painter, const QRectF& area) const;
    // Where the lines go inside `area`.
    QRectF PlotRect(const QRectF& area) const;

    // A value as the axis and the pointer box show it: "1.5 kB/s", "12.3 ms".
    static QString FormatValue(double value, double step, const QString& unit, bool prefixed);
    // A series' colour for a palette: light on dark bases, dark on light.
    static QColor SeriesColour(int colour, const QPalette& palette);

private:
    struct Axis
    {
        double top = 1;
        double step = 1;
    };

    Axis ValueAxis() const;
    qreal XOf(qint64 msecs, const QRectF& plot) const;
    qreal YOf(double value, const QRectF& plot, const Axis& axis) const;
    bool IsDimmed(const GraphModel::Window& series) const;
    void PaintLegend(QPainter& painter, const QRectF& area) const;
    void PaintValueAxis(QPainter& painter, const QRectF& plot, const Axis& axis) const;
    void PaintTimeAxis(QPainter& painter, const QRectF& plot) const;
    void PaintSeries(QPainter& painter, const QRectF& plot, const Axis& axis, const GraphModel::Window& series) const;
    void PaintPointer(QPainter& painter, const QRectF& plot, const Axis& axis) const;
    QPen SeriesPen(const GraphModel::Window& series) const;

    Scene m_scene;
    QPalette m_palette;
    QFont m_font;
    bool m_anyHighlighted = false;
};
