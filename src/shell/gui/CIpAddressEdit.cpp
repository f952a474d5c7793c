#include "shell/gui/CIpAddressEdit.h"

#include <QFontMetrics>
#include <QValidator>

#include <algorithm>

namespace {

constexpr int kOctets = 4;

// Accepts up to four dotted groups of at most three digits, each 0-255. A
// fourth digit typed into a full group starts the next group, so an address
// can be typed without the dots.
class OctetValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        QString out;
        int outPos = pos;
        int groups = 1;
        int digits = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c == QLatin1Char('.')) {
                if (++groups > kOctets)
                    return Invalid;
                digits = 0;
            } else if (c.isDigit() && c.unicode() < 128) {
                if (digits == 3) {
                    if (++groups > kOctets)
                        return Invalid;
                    out.append(QLatin1Char('.'));
                    if (i < pos)
                        ++outPos;
                    digits = 0;
                }
                ++digits;
            } else {
                return Invalid;
            }
            out.append(c);
        }
        for (const QString& group : out.split(QLatin1Char('.'))) {
            if (!group.isEmpty() && group.toInt() > 255)
                return Invalid;
        }
        input = out;
        pos = outPos;
        return groups == kOctets ? Acceptable : Intermediate;
    }
};

} // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new OctetValidator(this));
    setMaxLength(15);
}

quint32 CIpAddressEdit::Address() const
{
    const QStringList groups = text().split(QLatin1Char('.'));
    quint32 address = 0;
    for (int i = 0; i < kOctets; ++i) {
        const quint32 octet = i < groups.size() ? groups.at(i).toUInt() : 0;
        address = (address << 8) | (octet & 0xFF);
    }
    return address;
}

void CIpAddressEdit::SetAddress(quint32 address)
{
    setText(QStringLiteral("%1.%2.%3.%4")
                .arg(address >> 24)
                .arg((address >> 16) & 0xFF)
                .arg((address >> 8) & 0xFF)
                .arg(address & 0xFF));
}

bool CIpAddressEdit::IsBlank() const
{
    return text().remove(QLatin1Char('.')).isEmpty();
}

QSize CIpAddressEdit::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    const int textWidth = fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255"));
    // Room for the widest address plus the frame and text margins.
    hint.setWidth(qMax(108, textWidth + 4 * fontMetrics().averageCharWidth()));
    return hint;
}

bool CIpAddressEdit::ParseAddress(const QString& text, quint32* address)
{
    const QStringList groups = text.split(QLatin1Char('.'));
    if (groups.size() != kOctets)
        return false;
    quint32 value = 0;
    for (const QString& group : groups) {
        const bool digitsOnly = std::all_of(group.begin(), group.end(),
                                            [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (group.isEmpty() || group.size() > 3 || !digitsOnly || group.toUInt() > 255)
            return false;
        const uint octet = group.toUInt();
        value = (value << 8) | octet;
    }
    *address = value;
    return true;
}
