#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The program's text forms of numbers and addresses.

// An IPv4 address as stored in the records (network byte order, first octet
// first in memory), e.g. "192.168.0.1".
QString FormatIpAddress(quint32 address);

// "00-A0-C9-14-C8-29". The first byte is always written, also for a length of
// 0 or 1, so `bytes` must point at one byte at least (the records' address
// arrays are fixed-size).
QString FormatHardwareAddress(const quint8* bytes, quint32 length);
// The same for a block; an empty block gives "00".
QString FormatHardwareAddress(const QByteArray& bytes);

// "4,294,967,295": groups of three digits from the right.
QString FormatThousands(quint32 value);

// "hh:mm:ss"; hours are not limited to two digits ("100:00:00").
QString FormatDuration(qint32 seconds);

// True when no character is a letter; an empty text gives true. Tells a typed
// address ("10.0.0.1") from a host name ("host1").
bool HasNoLetters(const QString& text);
