#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The value of one row: its cell texts, which cells are flag cells, its icon
// and an optional data block. An owned block (DataSize() > 0) travels with
// every copy; a borrowed pointer (DataSize() == 0) is shared by copies.
class RowCells
{
public:
    RowCells() = default;
    explicit RowCells(int columnCount);
    RowCells(const RowCells& other);
    RowCells& operator=(const RowCells& other);
    // A moved-from RowCells is empty (column count -1).
    RowCells(RowCells&& other) noexcept;
    RowCells& operator=(RowCells&& other) noexcept;

    // -1 until set. Resizing drops the old texts and flag markers.
    int ColumnCount() const { return m_columnCount; }
    bool SetColumnCount(int columnCount);

    // Out-of-range columns read as an empty string and ignore writes.
    const QString& Text(int col) const;
    QString* TextPtr(int col);
    void SetText(int col, const QString& text);

    // Non-zero: the cell is drawn as image number Text(col) and copied as
    // "Yes"/"No".
    int FlagMarker(int col) const;
    void SetFlagMarker(int col, int marker);
    bool IsFlagCell(int col) const { return FlagMarker(col) != 0; }

    int Image() const { return m_image; }
    void SetImage(int image) { m_image = image; }

    // Owned block (copied with the cells); an empty block clears the data.
    void SetOwnedData(const QByteArray& block);
    // Borrowed pointer: never freed or copied by the cells.
    void SetBorrowedData(void* data);
    void* Data() const;
    int DataSize() const { return static_cast<int>(m_ownedData.size()); }

    // The copying rule of the tree: resize when the counts differ, take the
    // image, the markers and the data; a flag cell's text is re-formatted as
    // the decimal of the source text's integer value. Returns false (and
    // leaves the column count 0) when memory runs out.
    bool CopyFrom(const RowCells& source);

    // Same column count and byte-for-byte equal texts.
    bool TextsEqual(const RowCells& other) const;
    // The same data block: equal owned bytes, or the same borrowed pointer.
    bool DataEqual(const RowCells& other) const;

    // Leading decimal integer of a cell text (0 when there is none), as the
    // list and the copy form read flag cells and numbers.
    static int ToInt(const QString& text);

private:
    int m_columnCount = -1;
    QList<QString> m_texts;
    QList<int> m_flagMarkers;
    int m_image = -1;
    QByteArray m_ownedData;
    void* m_borrowedData = nullptr;
};
