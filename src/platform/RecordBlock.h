#pragma once

#include "platform/NetApiRecords.h"

#include <QList>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <vector>

// Records and their UTF-16 strings in one allocated block, the form the
// LAN-manager module hands out and NetApiBufferFree releases.
template <typename Record>
class RecordBlock
{
public:
    Record& Append()
    {
        m_records.push_back(Record{});
        return m_records.back();
    }
    // The last appended record's `field` will point at `text`.
    void SetText(LPWSTR Record::*field, const QString& text)
    {
        m_texts.append({m_records.size() - 1, field, text});
    }
    DWORD Count() const { return DWORD(m_records.size()); }

    // Null when memory runs out; the caller owns the block (free()).
    BYTE* Release()
    {
        size_t size = sizeof(Record) * m_records.size();
        for (const Text& text : m_texts)
            size += (size_t(text.text.size()) + 1) * sizeof(char16_t);
        auto* block = static_cast<BYTE*>(std::calloc(1, size ? size : 1));
        if (!block)
            return nullptr;
        auto* records = reinterpret_cast<Record*>(block);
        if (!m_records.empty())
            std::memcpy(static_cast<void*>(records), m_records.data(), sizeof(Record) * m_records.size());
        auto* cursor = reinterpret_cast<char16_t*>(block + sizeof(Record) * m_records.size());
        for (const Text& text : m_texts) {
            std::memcpy(cursor, text.text.utf16(), size_t(text.text.size()) * sizeof(char16_t));
            records[text.record].*text.field = cursor;
            cursor += text.text.size() + 1; // calloc wrote the terminator
        }
        return block;
    }

private:
    struct Text
    {
        size_t record;
        LPWSTR Record::*field;
        QString text;
    };
    std::vector<Record> m_records;
    QList<Text> m_texts;
};
