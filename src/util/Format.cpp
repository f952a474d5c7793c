#include "util/Format.h"

#include <QList>

#include <cstring>

QString FormatIpAddress(quint32 address)
{
    // Memory order is the octet order on any host.
    unsigned char b[4];
    std::memcpy(b, &address, sizeof b);
    // Written by hand: the TCP page formats tens of thousands per pass, and
    // a printf-style call costs several times the rest of the row.
    char16_t text[15];
    int length = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            text[length++] = u'.';
        const unsigned octet = b[i];
        if (octet >= 100)
            text[length++] = char16_t(u'0' + octet / 100);
        if (octet >= 10)
            text[length++] = char16_t(u'0' + octet / 10 % 10);
        text[length++] = char16_t(u'0' + octet % 10);
    }
    return QString(reinterpret_cast<const QChar*>(text), length);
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
