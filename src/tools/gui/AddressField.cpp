#include "tools/gui/AddressField.h"

#include <QRegularExpressionValidator>

namespace {

const QString kOctet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");

} // namespace

AddressField::AddressField(QWidget* parent) : QLineEdit(parent)
{
    const QRegularExpression dotted(QStringLiteral("%1?(\\.%1?){0,3}").arg(kOctet));
    setValidator(new QRegularExpressionValidator(dotted, this));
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
    setText(QStringLiteral("%1.%2.%3.%4")
                .arg(address >> 24)
                .arg((address >> 16) & 0xFF)
                .arg((address >> 8) & 0xFF)
                .arg(address & 0xFF));
}
