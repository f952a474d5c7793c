#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One port of the scanner's list. Settings keep it as a fixed 260-byte
// record: port (16-bit little-endian), protocol byte, then the description
// as zero-terminated text in the remaining 257 bytes.
struct PortEntry
{
    static constexpr qsizetype kRecordSize = 260;
    // What the options page takes of a typed description.
    static constexpr int kMaxDescriptionLength = 255;
    static constexpr quint8 kTcp = 0;
    static constexpr quint8 kUdp = 1;

    quint16 port = 0; // host byte order
    quint8 protocol = kTcp;
    QString description;

    // Exactly kRecordSize bytes. The description is cut where it would not
    // leave room for its terminator, never inside a character.
    QByteArray ToRecord() const;
    // `record` holds kRecordSize bytes.
    static PortEntry FromRecord(const char* record);

    bool operator==(const PortEntry&) const = default;
};
