#include "graph/gui/TimeGraph.h"

#include "graph/GraphModel.h"
#include "graph/gui/GraphPainter.h"
#include "util/ErrorReport.h"
#include "util/StringTable.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>

namespace {

constexpr int kSaveGraphTextId = 430; // "Save Graph &As..."
constexpr int kPngFilterTextId = 433; // "PNG Image (*.png)"
constexpr int kSvgFilterTextId = 434; // "SVG Image (*.svg)"
constexpr int kSaveFailedTextId = 435; // "The graph could not be saved to %1."
constexpr int kAccessibleNameTextId = 439; // "Graph"
constexpr qreal kImageScale = 2;
constexpr int kFastestRepaint = 100;
constexpr int kSlowestRepaint = 1000;

bool IsSvg(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
}

} // namespace

TimeGraph::TimeGraph(QWidget* parent)
    : QWidget(parent), m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setMouseTracking(true);
    setAccessibleName(LoadString(kAccessibleNameTextId));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_repaint.setSingleShot(true);
    connect(&m_repaint, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void TimeGraph::SetModel(GraphModel* model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // Queued from a worker's thread.
    if (m_model) {
        connect(m_model, &GraphModel::Changed, this, [this] {
            if (!m_repaint.isActive())
                m_repaint.start(RepaintInterval());
        });
    }
    update();
}

void TimeGraph::SetHighlightedGroup(const QString& group)
{
    if (m_highlighted == group)
        return;
    m_highlighted = group;
    update();
}

void TimeGraph::SetClock(std::function<qint64()> now)
{
    m_now = std::move(now);
    update();
}

GraphPainter TimeGraph::Painter(std::optional<qreal> pointerX) const
{
    GraphPainter::Scene scene;
    scene.to = m_now();
    if (m_model) {
        scene.from = scene.to - m_model->Span();
        scene.series = m_model->Windows(scene.from, scene.to);
        scene.unit = m_model->Unit();
        scene.prefixed = m_model->Prefixed();
    } else {
        scene.from = scene.to - GraphModel::kDefaultSpan;
    }
    scene.highlighted = m_highlighted;
    scene.pointerX = pointerX;
    return GraphPainter(std::move(scene), palette(), font());
}

QRect TimeGraph::PlotRect() const
{
    return Painter(std::nullopt).PlotRect(QRectF(rect())).toAlignedRect();
}

int TimeGraph::RepaintInterval() const
{
    const qint64 span = m_model ? m_model->Span() : GraphModel::kDefaultSpan;
    const int width = std::max(1, PlotRect().width());
    return int(std::clamp<qint64>(span / width, kFastestRepaint, kSlowestRepaint));
}

QSize TimeGraph::sizeHint() const
{
    return {480, 200};
}

QSize TimeGraph::minimumSizeHint() const
{
    return {160, 90};
}

void TimeGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Painter(m_pointerX).Paint(painter, QRectF(rect()));
}

void TimeGraph::mouseMoveEvent(QMouseEvent* event)
{
    m_pointerX = event->position().x();
    update();
}

void TimeGraph::leaveEvent(QEvent*)
{
    m_pointerX.reset();
    update();
}

void TimeGraph::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(LoadString(kSaveGraphTextId), this, &TimeGraph::OnSaveAs);
    menu.exec(event->globalPos());
}

void TimeGraph::OnSaveAs()
{
    const QString png = LoadString(kPngFilterTextId);
    const QString svg = LoadString(kSvgFilterTextId);
    QString filter = png;
    QString path = QFileDialog::getSaveFileName(window(), LoadString(kSaveGraphTextId).remove(QLatin1Char('&')),
                                                QString(), png + QStringLiteral(";;") + svg, &filter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!SaveImage(path))
        ShowErrorText(window(), LoadString(kSaveFailedTextId).arg(path));
}

bool TimeGraph::SaveImage(const QString& path) const
{
    const GraphPainter painter = Painter(std::nullopt);
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    if (IsSvg(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size());
        svg.setViewBox(area);
        svg.setTitle(windowTitle());
        QPainter canvas;
        if (!canvas.begin(&svg))
            return false;
        painter.Paint(canvas, area);
        canvas.end();
        return file.error() == QFileDevice::NoError;
    }
    QImage image(size() * kImageScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kImageScale);
    image.fill(palette().color(QPalette::Base));
    {
        QPainter canvas(&image);
        painter.Paint(canvas, area);
    }
    return image.save(path, "PNG");
}
