#pragma once

#include "graph/GraphModel.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class GraphPainter;

// A live graph of a model's recent past: one line per series, a break and a
// cross for each lost sample, local time along the bottom and the values
// under the pointer. Its context menu saves the picture as PNG or SVG.
class TimeGraph : public QWidget
{
    Q_OBJECT

public:
    explicit TimeGraph(QWidget* parent = nullptr);

    // Not owned; null shows an empty graph.
    void SetModel(GraphModel* model);
    GraphModel* Model() const { return m_model; }
    // The series of this group are drawn bold, the others faded; empty, or a
    // group no series has: all alike.
    void SetHighlightedGroup(const QString& group);
    QString HighlightedGroup() const { return m_highlighted; }
    // Milliseconds since the epoch: the graph's right edge.
    void SetClock(std::function<qint64()> now);

    // The graph as it is now, by the file's suffix: ".svg" a vector picture,
    // anything else a PNG at twice the widget's size. False when the file
    // cannot be written.
    bool SaveImage(const QString& path) const;
    // Where the lines are drawn, in widget coordinates.
    QRect PlotRect() const;
    // How long new samples wait to be drawn: the time a pixel of the plot
    // stands for, so the picture moves by at most a pixel meanwhile; from
    // 100 ms to 1 s.
    int RepaintInterval() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GraphPainter Painter(std::optional<qreal> pointerX) const;
    void OnSaveAs();

    QPointer<GraphModel> m_model;
    QString m_highlighted;
    std::function<qint64()> m_now;
    std::optional<qreal> m_pointerX;
    QTimer m_repaint; // folds the samples of an interval into one paint
};
