#include "platform/DeviceText.h"

namespace {

constexpr qsizetype kEscapeLength = 4; // \xNN

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 character at `at`, or 0 when the bytes
// there are not one (stray, overlong, surrogate, past U+10FFFF, cut short).
qsizetype CharacterLength(QByteArrayView text, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    return length;
}

} // namespace

QByteArray DeviceText::Escaped(QByteArrayView raw)
{
    QByteArray text;
    text.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size();) {
        const qsizetype length = raw[at] == '\\' ? 0 : CharacterLength(raw, at);
        if (length == 0) {
            static constexpr char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(raw[at++]);
            const char escape[kEscapeLength] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
            text.append(escape, kEscapeLength);
        } else {
            text += raw.sliced(at, length);
            at += length;
        }
    }
    return text;
}

QByteArrayView DeviceText::Prefix(QByteArrayView text, qsizetype maxBytes)
{
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype length = text[end] == '\\' ? kEscapeLength : qMax<qsizetype>(1, CharacterLength(text, end));
        if (end + length > maxBytes)
            break;
        end += length;
    }
    return text.first(qMin(end, text.size()));
}
