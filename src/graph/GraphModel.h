#pragma once

#include "graph/TimeSeries.h"

#include <QObject>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

// The data behind a live graph: named series of timed samples, the unit of
// their values and how much of the recent past the graph shows. A page's
// worker feeds it from its own thread; the graph widget reads it on the UI
// thread. Series of one group (an interface's received and sent bytes, or a
// host) share a colour and are highlighted together.
class GraphModel : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kDefaultSpan = 10 * 60 * 1000;

    // Each series keeps at most `capacity` samples.
    explicit GraphModel(std::size_t capacity = TimeSeries::kMaxCapacity, QObject* parent = nullptr);

    // Any thread. The id stays valid until the series is removed; ids are
    // never reused.
    int AddSeries(const QString& name, const QString& group = {});
    void RemoveSeries(int id);
    void Clear();
    // A sample of series `id`; no value marks a lost sample. Unknown ids
    // are ignored, so a worker need not race the series' removal.
    void Append(int id, qint64 msecs, std::optional<double> value);

    // `prefixed`: values are shown with k, M, G (a thousand apart).
    void SetUnit(const QString& unit, bool prefixed = false);
    QString Unit() const;
    bool Prefixed() const;
    void SetSpan(qint64 msecs);
    qint64 Span() const;

    // What the graph draws of one series.
    struct Window
    {
        int id = 0;
        QString name;
        QString group;
        int colour = 0; // the group's: 0 for the first group added, 1 ...
        int style = 0;  // the series' place in its group: 0 solid, 1 dashed ...
        std::vector<TimePoint> points;
    };
    // The samples of every series from `from` to `to`, with the last one
    // before `from`, so that a line enters the window at its edge.
    std::vector<Window> Windows(qint64 from, qint64 to) const;
    std::size_t SeriesCount() const;

Q_SIGNALS:
    // From the thread that changed the model.
    void Changed();

private:
    struct Entry
    {
        QString name;
        QString group;
        int colour;
        int style;
        TimeSeries series;
    };

    mutable std::mutex m_mutex;
    std::size_t m_capacity;
    std::map<int, Entry> m_series; // by id: the order they were added
    int m_nextId = 1;
    int m_nextColour = 0;
    QString m_unit;
    bool m_prefixed = false;
    qint64 m_span = kDefaultSpan;
};
