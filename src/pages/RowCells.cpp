#include "pages/RowCells.h"

#include "util/ErrorReport.h"

#include <climits>
#include <new>
#include <utility>

namespace {

const QString kEmpty;

void ReportNoMemory()
{
    ShowErrorText(nullptr, QStringLiteral("No enough memory1"));
}

} // namespace

RowCells::RowCells(int columnCount)
{
    SetColumnCount(columnCount);
}

RowCells::RowCells(const RowCells& other)
{
    CopyFrom(other);
}

RowCells& RowCells::operator=(const RowCells& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

RowCells::RowCells(RowCells&& other) noexcept
{
    *this = std::move(other);
}

RowCells& RowCells::operator=(RowCells&& other) noexcept
{
    if (this != &other) {
        m_columnCount = std::exchange(other.m_columnCount, -1);
        m_texts = std::move(other.m_texts);
        m_flagMarkers = std::move(other.m_flagMarkers);
        m_image = std::exchange(other.m_image, -1);
        m_ownedData = std::move(other.m_ownedData);
        m_borrowedData = std::exchange(other.m_borrowedData, nullptr);
        other.m_texts.clear();
        other.m_flagMarkers.clear();
        other.m_ownedData.clear();
    }
    return *this;
}

bool RowCells::SetColumnCount(int columnCount)
{
    if (columnCount < 0)
        columnCount = 0;
    try {
        QList<QString> texts(columnCount);
        m_texts.swap(texts);
        m_flagMarkers.clear();
        m_columnCount = columnCount;
        return true;
    } catch (const std::bad_alloc&) {
        m_texts.clear();
        m_flagMarkers.clear();
        m_columnCount = 0;
        ReportNoMemory();
        return false;
    }
}

const QString& RowCells::Text(int col) const
{
    return col >= 0 && col < m_texts.size() ? m_texts.at(col) : kEmpty;
}

QString* RowCells::TextPtr(int col)
{
    return col >= 0 && col < m_texts.size() ? &m_texts[col] : nullptr;
}

void RowCells::SetText(int col, const QString& text)
{
    if (QString* cell = TextPtr(col))
        *cell = text;
}

int RowCells::FlagMarker(int col) const
{
    return col >= 0 && col < m_flagMarkers.size() ? m_flagMarkers.at(col) : 0;
}

void RowCells::SetFlagMarker(int col, int marker)
{
    if (col < 0 || col >= m_columnCount)
        return;
    // Most rows have no flag cell: their markers are allocated only when
    // one is set.
    if (m_flagMarkers.isEmpty()) {
        if (marker == 0)
            return;
        try {
            m_flagMarkers.resize(m_columnCount, 0);
        } catch (const std::bad_alloc&) {
            ReportNoMemory();
            return;
        }
    }
    m_flagMarkers[col] = marker;
}

void RowCells::SetOwnedData(const QByteArray& block)
{
    m_ownedData = QByteArray(block.constData(), block.size());
    m_borrowedData = nullptr;
}

void RowCells::SetBorrowedData(void* data)
{
    m_ownedData.clear();
    m_borrowedData = data;
}

void* RowCells::Data() const
{
    if (!m_ownedData.isEmpty())
        return const_cast<char*>(m_ownedData.constData());
    return m_borrowedData;
}

bool RowCells::CopyFrom(const RowCells& source)
{
    if (source.m_flagMarkers.isEmpty()) {
        // No cell to re-format: the texts are shared until either side
        // writes one, and most copies (a merge's) are never written.
        m_columnCount = source.m_columnCount;
        m_texts = source.m_texts;
        m_flagMarkers.clear();
    } else {
        if (source.m_columnCount != m_columnCount && !SetColumnCount(source.m_columnCount))
            return false;
        m_flagMarkers = source.m_flagMarkers; // shared until written
        for (int col = 0; col < m_columnCount; ++col) {
            const int marker = source.FlagMarker(col);
            m_texts[col] = marker != 0 ? QString::number(ToInt(source.m_texts.at(col)))
                                       : source.m_texts.at(col);
        }
    }
    m_image = source.m_image;
    // A deep copy: Data() hands out a writable pointer, which must never
    // reach another row's block.
    m_ownedData = QByteArray(source.m_ownedData.constData(), source.m_ownedData.size());
    m_borrowedData = source.m_borrowedData;
    return true;
}

bool RowCells::TextsEqual(const RowCells& other) const
{
    return m_columnCount == other.m_columnCount && m_texts == other.m_texts;
}

bool RowCells::DataEqual(const RowCells& other) const
{
    return m_ownedData == other.m_ownedData && m_borrowedData == other.m_borrowedData;
}

int RowCells::ToInt(const QString& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'
                     || text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}
