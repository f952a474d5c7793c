#include "util/Format.h"

#include <QList>

#include <cstring>

QString FormatIpAddress(quint32 address)
{
    // Memory order is the octet order on any host.
    unsigned char b[4];
    std::memcpy(b, &address, sizeof b);
    return QString::asprintf("%i.%i.%i.%i", b[0], b[1], b[2], b[3]);
}

QString FormatHardwareAddress(const quint8* bytes, quint32 length)
{
    QString text = QString::asprintf("%02X", bytes[0]);
    for (quint32 i = 1; i < length; ++i)
        text += QString::asprintf("-%02X", bytes[i]);
    return text;
}

QString FormatHardwareAddress(const QByteArray& bytes)
{
    // constData() of an empty block still points at its terminating zero.
    return FormatHardwareAddress(reinterpret_cast<const quint8*>(bytes.constData()), quint32(bytes.size()));
}

QString FormatThousands(quint32 value)
{
    const QString digits = QString::number(value);
    QString text;
    text.reserve(13);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += u',';
        text += digits[i];
    }
    return text;
}

QString FormatDuration(qint32 seconds)
{
    return QString::asprintf("%02i:%02i:%02i", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

bool HasNoLetters(const QString& text)
{
    // By code point: letters outside the basic plane come as surrogate pairs.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c))
            return false;
    }
    return true;
}
