#include "tools/gui/AddressField.h"

#include "tools/Ipv6Literal.h"
#include "tools/ScanRange.h"

#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

const QString kOctet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
constexpr int kOctets = 4;
constexpr int kOctetDigits = 3;

bool IsHexLetter(QChar c)
{
    return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Either family as typed. IPv4: up to four dotted numbers 0-255, and a
// fourth digit typed into a full number starts the next one, so that an
// address can be typed without dots. A colon or a hexadecimal letter makes
// the text IPv6; the dots supplied while its first group looked like IPv4
// are then taken out again. An IPv6 address may end in '%' and a zone.
class EitherFamilyValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        if (std::any_of(input.begin(), input.end(), [](QChar c) { return c == u':' || IsHexLetter(c); }))
            return ValidateV6(input, pos);
        return ValidateV4(input, pos);
    }

private:
    static State ValidateV4(QString& input, int& pos)
    {
        QString out;
        int outPos = pos;
        int groups = 1;
        int digits = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c == u'.') {
                if (++groups > kOctets)
                    return Invalid;
                digits = 0;
            } else if (c >= u'0' && c <= u'9') {
                if (digits == kOctetDigits) {
                    if (++groups > kOctets)
                        return Invalid;
                    out.append(u'.');
                    outPos += i < pos;
                    digits = 0;
                }
                ++digits;
            } else {
                return Invalid;
            }
            out.append(c);
        }
        for (const QString& group : out.split(u'.')) {
            if (!group.isEmpty() && group.toInt() > 255)
                return Invalid;
        }
        input = out;
        pos = outPos;
        return groups == kOctets ? Acceptable : Intermediate;
    }

    // The address, then perhaps '%' and a zone; whether the zone names an
    // interface is for the scan to tell.
    static State ValidateV6(QString& input, int& pos)
    {
        const qsizetype percent = input.indexOf(u'%');
        const qsizetype addressEnd = percent < 0 ? input.size() : percent;
        const qsizetype colon = input.indexOf(u':');
        for (qsizetype i = colon >= 0 && colon < addressEnd ? colon : addressEnd; i-- > 0;) {
            if (input.at(i) == u'.') {
                input.remove(i, 1);
                pos -= i < pos;
            }
        }
        const qsizetype zoneAt = input.indexOf(u'%');
        const QStringView address = QStringView(input).left(zoneAt < 0 ? input.size() : zoneAt);
        const QStringView zone = QStringView(input).mid(zoneAt < 0 ? input.size() : zoneAt + 1);
        if (input.size() > Ipv6Literal::kMaxLength
            || !std::all_of(address.begin(), address.end(),
                            [](QChar c) { return (c >= u'0' && c <= u'9') || IsHexLetter(c) || c == u':' || c == u'.'; })
            || (!zone.isEmpty() && !Ipv6Literal::IsZoneText(zone)))
            return Invalid;
        return Ipv6Literal::IsWellFormed(input) ? Acceptable : Intermediate;
    }
};

} // namespace

AddressField::AddressField(QWidget* parent, Families families)
    : QLineEdit(parent)
    , m_families(families)
{
    if (families == Families::Both) {
        setValidator(new EitherFamilyValidator(this));
        setMaxLength(Ipv6Literal::kMaxLength);
        return;
    }
    const QRegularExpression dotted(QStringLiteral("%1?(\\.%1?){0,3}").arg(kOctet));
    setValidator(new QRegularExpressionValidator(dotted, this));
}

bool AddressField::IsV6Text() const
{
    return m_families == Families::Both && text().contains(u':');
}

quint32 AddressField::Address() const
{
    const QStringList numbers = text().split(u'.');
    quint32 address = 0;
    for (int i = 0; i < 4; ++i)
        address = (address << 8) | (i < numbers.size() ? numbers.at(i).toUInt() & 0xFF : 0);
    return address;
}

void AddressField::SetAddress(quint32 address)
{
    SetValue(ScanAddress::V4(address));
}

void AddressField::SetValue(const ScanAddress& address)
{
    setText(address.Text());
}

void AddressField::SetValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        setText(value.toString());
    else
        SetAddress(value.toUInt());
}

QVariant AddressField::Value() const
{
    if (IsV6Text())
        return text();
    return QVariant::fromValue(Address());
}

void AddressField::KeepOrdered(const AddressField& first, AddressField& last)
{
    if (!first.IsV6Text() && !last.IsV6Text()) {
        if (last.Address() < first.Address())
            last.SetAddress(first.Address());
        return;
    }
    // Only a range the scan takes: anything else is the scan's to refuse.
    int errorId = 0;
    const std::optional<ScanRange> range = ScanRange::Make(first.Value(), last.Value(), errorId);
    if (range && range->Count() == 0)
        last.setText(first.text());
}

QSize AddressField::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    if (m_families == Families::V4)
        return hint;
    // Room for a usual IPv6 address plus the frame and text margins.
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("ffff:ffff:ffff:ffff::ffff"));
    hint.setWidth(std::max(hint.width(), text + 4 * fontMetrics().averageCharWidth()));
    return hint;
}
