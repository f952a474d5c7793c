#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Device names and descriptions as the records carry them: UTF-8, whatever
// bytes the kernel or the device database hold.
class DeviceText
{
public:
    // `raw` with every byte that is not part of valid UTF-8, and every
    // backslash, written as \xNN: names that differ in their bytes read
    // differently, and every text is valid UTF-8.
    static QByteArray Escaped(QByteArrayView raw);
    // The longest start of `text` (as Escaped makes it) within `maxBytes`
    // that splits neither a character nor an escape.
    static QByteArrayView Prefix(QByteArrayView text, qsizetype maxBytes);
};
