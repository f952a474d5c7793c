#include "tools/PortEntry.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr qsizetype kDescriptionOffset = 3;
constexpr qsizetype kDescriptionRoom = PortEntry::kRecordSize - kDescriptionOffset;

// The longest prefix of `text` whose UTF-8 form fits `room` bytes.
QByteArray Utf8Prefix(const QString& text, qsizetype room)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= room)
        return bytes;
    qsizetype end = room;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (end > 0 && (quint8(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace

QByteArray PortEntry::ToRecord() const
{
    QByteArray record(kRecordSize, '\0');
    qToLittleEndian(port, record.data());
    record[2] = char(protocol);
    const QByteArray text = Utf8Prefix(description, kDescriptionRoom - 1);
    std::memcpy(record.data() + kDescriptionOffset, text.constData(), size_t(text.size()));
    return record;
}

PortEntry PortEntry::FromRecord(const char* record)
{
    PortEntry entry;
    entry.port = qFromLittleEndian<quint16>(record);
    entry.protocol = quint8(record[2]);
    const char* text = record + kDescriptionOffset;
    entry.description = QString::fromUtf8(text, qsizetype(qstrnlen(text, kDescriptionRoom)));
    return entry;
}
