#include "graph/GraphModel.h"

#include <algorithm>

GraphModel::GraphModel(std::size_t capacity, QObject* parent)
    : QObject(parent), m_capacity(capacity)
{
}

int GraphModel::AddSeries(const QString& name, const QString& group)
{
    int id = 0;
    {
        const std::lock_guard lock(m_mutex);
        const QString key = group.isEmpty() ? name : group;
        int colour = -1;
        int style = 0;
        for (const auto& [other, entry] : m_series) {
            if (entry.group == key) {
                colour = entry.colour;
                style = std::max(style, entry.style + 1);
            }
        }
        if (colour < 0)
            colour = m_nextColour++;
        id = m_nextId++;
        m_series.emplace(id, Entry{name, key, colour, style, TimeSeries(m_capacity)});
    }
    Q_EMIT Changed();
    return id;
}

void GraphModel::RemoveSeries(int id)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_series.erase(id) == 0)
            return;
    }
    Q_EMIT Changed();
}

void GraphModel::Clear()
{
    {
        const std::lock_guard lock(m_mutex);
        m_series.clear();
        m_nextColour = 0;
    }
    Q_EMIT Changed();
}

void GraphModel::Append(int id, qint64 msecs, std::optional<double> value)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_series.find(id);
        if (it == m_series.end())
            return;
        if (value)
            it->second.series.Append(msecs, *value);
        else
            it->second.series.AppendGap(msecs);
    }
    Q_EMIT Changed();
}

void GraphModel::SetUnit(const QString& unit, bool prefixed)
{
    {
        const std::lock_guard lock(m_mutex);
        m_unit = unit;
        m_prefixed = prefixed;
    }
    Q_EMIT Changed();
}

QString GraphModel::Unit() const
{
    const std::lock_guard lock(m_mutex);
    return m_unit;
}

bool GraphModel::Prefixed() const
{
    const std::lock_guard lock(m_mutex);
    return m_prefixed;
}

void GraphModel::SetSpan(qint64 msecs)
{
    {
        const std::lock_guard lock(m_mutex);
        m_span = std::max<qint64>(msecs, 1000);
    }
    Q_EMIT Changed();
}

qint64 GraphModel::Span() const
{
    const std::lock_guard lock(m_mutex);
    return m_span;
}

std::vector<GraphModel::Window> GraphModel::Windows(qint64 from, qint64 to) const
{
    const std::lock_guard lock(m_mutex);
    std::vector<Window> windows;
    windows.reserve(m_series.size());
    for (const auto& [id, entry] : m_series) {
        Window window{id, entry.name, entry.group, entry.colour, entry.style, {}};
        const TimeSeries& series = entry.series;
        std::size_t first = series.LowerBound(from);
        if (first > 0)
            --first;
        const std::size_t last = series.LowerBound(to + 1);
        window.points.reserve(last > first ? last - first : 0);
        for (std::size_t i = first; i < last; ++i)
            window.points.push_back(series.at(i));
        windows.push_back(std::move(window));
    }
    return windows;
}

std::size_t GraphModel::SeriesCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_series.size();
}
