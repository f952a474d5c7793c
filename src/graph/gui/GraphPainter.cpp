#include "graph/gui/GraphPainter.h"

#include "util/StringTable.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kNoSamplesTextId = 437; // "No samples yet"
constexpr int kLostTextId = 438;      // "lost"
constexpr int kValueTicks = 4;
constexpr qreal kMargin = 6;
constexpr qreal kMarkSize = 3;
constexpr int kPointerLines = 10;

// Hues far apart for the first groups; later groups repeat them.
constexpr std::array<int, 8> kHues{210, 25, 130, 285, 0, 175, 50, 320};

// 1, 2 or 5 times a power of ten, the smallest at least `raw`.
double NiceStep(double raw)
{
    if (raw <= 0)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw * (1 - 1e-9))
            return factor * power;
    }
    return 10 * power;
}

constexpr std::array<qint64, 19> kTimeSteps{
    1'000, 2'000, 5'000, 10'000, 15'000, 30'000, 60'000, 120'000, 300'000, 600'000,
    900'000, 1'800'000, 3'600'000, 7'200'000, 10'800'000, 21'600'000, 43'200'000, 86'400'000, 172'800'000};

// Grid lines on whole device pixels, crisp at any scale.
qreal Crisp(qreal at)
{
    return std::floor(at) + 0.5;
}

} // namespace

GraphPainter::GraphPainter(Scene scene, const QPalette& palette, const QFont& font)
    : m_scene(std::move(scene)), m_palette(palette), m_font(font)
{
    m_anyHighlighted = !m_scene.highlighted.isEmpty()
        && std::any_of(m_scene.series.begin(), m_scene.series.end(),
                       [this](const GraphModel::Window& w) { return w.group == m_scene.highlighted; });
}

QColor GraphPainter::SeriesColour(int colour, const QPalette& palette)
{
    const bool dark = palette.color(QPalette::Base).lightnessF() < 0.5;
    const int hue = kHues[std::size_t(colour) % kHues.size()];
    return QColor::fromHslF(hue / 360.0f, 0.75f, dark ? 0.66f : 0.40f);
}

QString GraphPainter::FormatValue(double value, double step, const QString& unit, bool prefixed)
{
    static const std::array<const char*, 5> kPrefixes{"", "k", "M", "G", "T"};
    std::size_t prefix = 0;
    double scale = 1;
    if (prefixed) {
        const double reference = std::max(std::abs(value), step);
        while (prefix + 1 < kPrefixes.size() && reference >= scale * 1000) {
            scale *= 1000;
            ++prefix;
        }
    }
    const double scaledStep = step / scale;
    const int decimals = scaledStep >= 1 || scaledStep <= 0 ? 0 : std::min(3, int(std::ceil(-std::log10(scaledStep))));
    QString text = QString::number(value / scale, 'f', decimals);
    const QString suffix = QLatin1String(kPrefixes[prefix]) + unit;
    if (!suffix.isEmpty())
        text += QLatin1Char(' ') + suffix;
    return text;
}

GraphPainter::Axis GraphPainter::ValueAxis() const
{
    double highest = 0;
    for (const GraphModel::Window& series : m_scene.series) {
        for (const TimePoint& point : series.points) {
            if (point.value && point.msecs >= m_scene.from)
                highest = std::max(highest, *point.value);
        }
    }
    if (highest <= 0)
        highest = 1;
    Axis axis;
    axis.step = NiceStep(highest / kValueTicks);
    axis.top = std::ceil(highest / axis.step * (1 - 1e-9)) * axis.step;
    return axis;
}

QRectF GraphPainter::PlotRect(const QRectF& area) const
{
    const QFontMetricsF metrics(m_font);
    const Axis axis = ValueAxis();
    qreal labelWidth = 0;
    for (int i = 0; i <= kValueTicks + 1; ++i)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(
                                              FormatValue(axis.step * i, axis.step, m_scene.unit, m_scene.prefixed)));
    const qreal line = metrics.height();
    return area.adjusted(labelWidth + 2 * kMargin, line + 2 * kMargin, -2 * kMargin, -(line + kMargin));
}

qreal GraphPainter::XOf(qint64 msecs, const QRectF& plot) const
{
    const qint64 span = std::max<qint64>(1, m_scene.to - m_scene.from);
    return plot.left() + plot.width() * qreal(msecs - m_scene.from) / qreal(span);
}

qreal GraphPainter::YOf(double value, const QRectF& plot, const Axis& axis) const
{
    return plot.bottom() - plot.height() * std::clamp(value / axis.top, 0.0, 1.0);
}

bool GraphPainter::IsDimmed(const GraphModel::Window& series) const
{
    return m_anyHighlighted && series.group != m_scene.highlighted;
}

QPen GraphPainter::SeriesPen(const GraphModel::Window& series) const
{
    QColor colour = SeriesColour(series.colour, m_palette);
    qreal width = 1; // one pixel wide: the raster engine's fast stroker
    if (m_anyHighlighted) {
        if (IsDimmed(series))
            colour.setAlphaF(0.35f);
        else
            width = 2;
    }
    QPen pen(colour, width);
    // Round joins cost the stroker trigonometry at every sample; bevels
    // look the same at these widths. A square cap keeps a lone sample visible.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    if (series.style % 2 == 1)
        pen.setDashPattern({4, 2});
    return pen;
}

void GraphPainter::Paint(QPainter& painter, const QRectF& area) const
{
    painter.save();
    painter.setFont(m_font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, m_palette.color(QPalette::Base));
    const QRectF plot = PlotRect(area);
    const Axis axis = ValueAxis();
    PaintValueAxis(painter, plot, axis);
    PaintTimeAxis(painter, plot);
    painter.setPen(QPen(m_palette.color(QPalette::Mid), 1));
    painter.drawRect(QRectF(QPointF(Crisp(plot.left()), Crisp(plot.top())), QPointF(Crisp(plot.right()), Crisp(plot.bottom()))));

    const bool anyPoints = std::any_of(m_scene.series.begin(), m_scene.series.end(),
                                       [](const GraphModel::Window& w) { return !w.points.empty(); });
    if (!anyPoints) {
        painter.setPen(m_palette.color(QPalette::PlaceholderText));
        painter.drawText(plot, Qt::AlignCenter, LoadString(kNoSamplesTextId));
    }
    painter.save();
    painter.setClipRect(plot.adjusted(-1, -3, 1, 1));
    // Dimmed lines first, so the highlighted ones stay on top.
    for (const bool dimmed : {true, false}) {
        for (const GraphModel::Window& series : m_scene.series) {
            if (IsDimmed(series) == dimmed)
                PaintSeries(painter, plot, axis, series);
        }
    }
    painter.restore();
    PaintLegend(painter, area);
    PaintPointer(painter, plot, axis);
    painter.restore();
}

void GraphPainter::PaintValueAxis(QPainter& painter, const QRectF& plot, const Axis& axis) const
{
    const QFontMetricsF metrics(m_font);
    QColor grid = m_palette.color(QPalette::Text);
    grid.setAlphaF(0.15f);
    const int ticks = int(std::lround(axis.top / axis.step));
    for (int i = 0; i <= ticks; ++i) {
        const qreal y = Crisp(YOf(axis.step * i, plot, axis));
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(m_palette.color(QPalette::Text));
        const QString label = FormatValue(axis.step * i, axis.step, m_scene.unit, m_scene.prefixed);
        const QRectF box(0, y - metrics.height() / 2, plot.left() - kMargin, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
    }
}

void GraphPainter::PaintTimeAxis(QPainter& painter, const QRectF& plot) const
{
    const QFontMetricsF metrics(m_font);
    const qint64 span = std::max<qint64>(1, m_scene.to - m_scene.from);
    const qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 3 * kMargin;
    qint64 step = kTimeSteps.back();
    for (qint64 candidate : kTimeSteps) {
        if (plot.width() * qreal(candidate) / qreal(span) >= labelWidth) {
            step = candidate;
            break;
        }
    }
    const QString format = step < 60'000 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    // Ticks on whole local minutes and hours, not on UTC ones.
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(m_scene.from).offsetFromUtc()) * 1000;
    qint64 tick = (m_scene.from + offset + step - 1) / step * step - offset;
    QColor grid = m_palette.color(QPalette::Text);
    grid.setAlphaF(0.15f);
    // A label that would run into the value axis, its neighbour or out of
    // the picture is left out; its grid line stays.
    qreal free = plot.left();
    for (; tick <= m_scene.to; tick += step) {
        const qreal x = Crisp(XOf(tick, plot));
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString label = QDateTime::fromMSecsSinceEpoch(tick).toString(format);
        const qreal width = metrics.horizontalAdvance(label);
        const qreal left = x - width / 2;
        if (left < free || left + width > plot.right() + 2 * kMargin)
            continue;
        painter.setPen(m_palette.color(QPalette::Text));
        painter.drawText(QRectF(left, plot.bottom() + 2, width, metrics.height()), Qt::AlignCenter, label);
        free = left + width + kMargin;
    }
}

void GraphPainter::PaintSeries(QPainter& painter, const QRectF& plot, const Axis& axis,
                               const GraphModel::Window& series) const
{
    const QPen pen = SeriesPen(series);
    QPainterPath path;
    bool open = false;
    std::vector<qreal> lost;
    for (const TimePoint& point : series.points) {
        const qreal x = XOf(point.msecs, plot);
        if (!point.value) {
            open = false;
            if (point.msecs >= m_scene.from)
                lost.push_back(x);
            continue;
        }
        const QPointF at(x, YOf(*point.value, plot, axis));
        if (open) {
            path.lineTo(at);
        } else {
            path.moveTo(at);
            // A lone sample between gaps still shows, as a dot.
            path.lineTo(at);
            open = true;
        }
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    // A lost sample: a cross on the time axis, in the series' colour.
    QPen markPen(pen.color(), 1.5);
    painter.setPen(markPen);
    const qreal y = plot.bottom() - kMarkSize - 1;
    for (const qreal x : lost) {
        painter.drawLine(QPointF(x - kMarkSize, y - kMarkSize), QPointF(x + kMarkSize, y + kMarkSize));
        painter.drawLine(QPointF(x - kMarkSize, y + kMarkSize), QPointF(x + kMarkSize, y - kMarkSize));
    }
}

void GraphPainter::PaintLegend(QPainter& painter, const QRectF& area) const
{
    const QFontMetricsF metrics(m_font);
    const qreal swatch = 18;
    qreal x = area.left() + 2 * kMargin;
    const qreal y = area.top() + kMargin;
    for (const GraphModel::Window& series : m_scene.series) {
        const qreal width = swatch + 4 + metrics.horizontalAdvance(series.name) + 2 * kMargin;
        if (x + width > area.right()) {
            painter.setPen(m_palette.color(QPalette::Text));
            painter.drawText(QPointF(x, y + metrics.ascent()), QStringLiteral("\u2026"));
            break;
        }
        QPen pen = SeriesPen(series);
        painter.setPen(pen);
        const qreal mid = y + metrics.height() / 2;
        painter.drawLine(QPointF(x, mid), QPointF(x + swatch, mid));
        QColor text = m_palette.color(QPalette::Text);
        if (IsDimmed(series))
            text.setAlphaF(0.5f);
        painter.setPen(text);
        painter.drawText(QPointF(x + swatch + 4, y + metrics.ascent()), series.name);
        x += width;
    }
}

void GraphPainter::PaintPointer(QPainter& painter, const QRectF& plot, const Axis& axis) const
{
    if (!m_scene.pointerX || *m_scene.pointerX < plot.left() || *m_scene.pointerX > plot.right())
        return;
    const qreal x = *m_scene.pointerX;
    const qint64 span = std::max<qint64>(1, m_scene.to - m_scene.from);
    const qint64 at = m_scene.from + qint64(qreal(span) * (x - plot.left()) / plot.width());
    // A sample counts as under the pointer within a few pixels of it.
    const qint64 reach = std::max<qint64>(1, qint64(8 * qreal(span) / plot.width()));

    QStringList lines{QDateTime::fromMSecsSinceEpoch(at).toString(QStringLiteral("HH:mm:ss"))};
    QList<QColor> colours{m_palette.color(QPalette::ToolTipText)};
    std::vector<const GraphModel::Window*> order;
    for (const GraphModel::Window& series : m_scene.series)
        order.push_back(&series);
    std::stable_partition(order.begin(), order.end(), [this](const GraphModel::Window* w) { return !IsDimmed(*w); });
    for (const GraphModel::Window* series : order) {
        const auto nearest = std::min_element(series->points.begin(), series->points.end(),
                                              [at](const TimePoint& a, const TimePoint& b) {
                                                  return std::abs(a.msecs - at) < std::abs(b.msecs - at);
                                              });
        if (nearest == series->points.end() || std::abs(nearest->msecs - at) > reach)
            continue;
        const QString value = nearest->value
            ? FormatValue(*nearest->value, axis.step / 10, m_scene.unit, m_scene.prefixed)
            : LoadString(kLostTextId);
        lines << series->name + QStringLiteral(": ") + value;
        colours << SeriesColour(series->colour, m_palette);
        if (lines.size() > kPointerLines)
            break;
    }

    QColor rule = m_palette.color(QPalette::Text);
    rule.setAlphaF(0.5f);
    painter.setPen(QPen(rule, 1));
    painter.drawLine(QPointF(Crisp(x), plot.top()), QPointF(Crisp(x), plot.bottom()));

    const QFontMetricsF metrics(m_font);
    qreal width = 0;
    for (const QString& line : std::as_const(lines))
        width = std::max(width, metrics.horizontalAdvance(line));
    const qreal swatch = 8;
    QRectF box(0, plot.top() + kMargin, width + swatch + 3 * kMargin, lines.size() * metrics.height() + 2 * kMargin);
    box.moveLeft(x + kMargin + box.width() <= plot.right() ? x + kMargin : x - kMargin - box.width());
    painter.setPen(QPen(m_palette.color(QPalette::ToolTipText), 1));
    painter.setBrush(m_palette.color(QPalette::ToolTipBase));
    painter.drawRect(box);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qreal top = box.top() + kMargin + i * metrics.height();
        if (i > 0)
            painter.fillRect(QRectF(box.left() + kMargin, top + metrics.height() / 2 - 2, swatch - 2, 4), colours.at(i));
        painter.setPen(m_palette.color(QPalette::ToolTipText));
        painter.drawText(QPointF(box.left() + kMargin + swatch + kMargin, top + metrics.ascent()), lines.at(i));
    }
}
