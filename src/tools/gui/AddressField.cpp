#include "tools/gui/AddressField.h"

#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

const QString kOctet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
// The longest IPv6 text with a dotted tail.
constexpr int kMaxV6Length = 45;

} // namespace

AddressField::AddressField(QWidget* parent, Families families)
    : QLineEdit(parent)
    , m_families(families)
{
    QString pattern = QStringLiteral("%1?(\\.%1?){0,3}").arg(kOctet);
    // Whether an IPv6 text is well formed is told when the scan starts.
    if (families == Families::Both) {
        pattern += QStringLiteral("|[0-9A-Fa-f.]*:[0-9A-Fa-f:.]*");
        setMaxLength(kMaxV6Length);
    }
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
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
    const std::optional<ScanAddress> from = ScanAddress::Parse(first.text());
    const std::optional<ScanAddress> to = ScanAddress::Parse(last.text());
    // Only within one family: anything else is the scan's to refuse.
    if (from && to && from->IsV6() && to->IsV6() && to->Bytes() < from->Bytes())
        last.SetValue(*from);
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
