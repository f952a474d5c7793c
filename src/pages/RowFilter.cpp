#include "pages/RowFilter.h"

#include "pages/RowItem.h"

namespace {

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether `cell` contains `needle`, ignoring case as QString does. `needle`
// is lower-case ASCII: most cells are ASCII too and are matched here without
// folding each character through the Unicode tables; a cell with another
// character (some fold to ASCII letters) is left to QString.
bool Contains(const QString& cell, QStringView needle)
{
    const qsizetype size = cell.size();
    const qsizetype last = size - needle.size();
    const char16_t* text = reinterpret_cast<const char16_t*>(cell.constData());
    const char16_t first = needle.front().unicode();
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (c >= 0x80) {
            ascii = false;
            continue;
        }
        if (i > last || AsciiLower(c) != first)
            continue;
        qsizetype j = 1;
        while (j < needle.size() && text[i + j] < 0x80 && AsciiLower(text[i + j]) == needle[j].unicode())
            ++j;
        if (j == needle.size())
            return true;
    }
    return !ascii && cell.contains(needle, Qt::CaseInsensitive);
}

bool IsAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QList<bool> RowFilter::Shown(const QList<RowItem*>& rows, const QString& text)
{
    QList<bool> shown(rows.size(), text.isEmpty());
    if (text.isEmpty())
        return shown;
    const bool ascii = IsAscii(text);
    const QString needle = ascii ? text.toLower() : text;
    const auto contains = [&](const QString& cell) {
        return ascii ? Contains(cell, needle) : cell.contains(needle, Qt::CaseInsensitive);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (shown[i])
            continue;
        const RowCells& cells = rows[i]->Cells();
        bool match = false;
        for (int col = 0; col < cells.ColumnCount() && !match; ++col)
            match = contains(cells.Text(col));
        if (!match)
            continue;
        shown[i] = true;
        for (const RowItem* parent = rows[i]->Parent(); parent && parent != ROW_ROOT; parent = parent->Parent()) {
            const int at = parent->ListIndex();
            if (at < 0 || at >= rows.size() || rows[at] != parent || shown[at])
                break; // not listed, or kept already with its own parents
            shown[at] = true;
        }
    }
    return shown;
}
