#include "tools/gui/PortDialog.h"

#include "util/StringTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 142;
constexpr int kPortLabel = 1037;
constexpr int kDescriptionLabel = 1038;
constexpr int kProtocolLabel = 1039;
constexpr int kEmptyDescription = 137; // "Description can't empty!"
constexpr int kNotAnInteger = 61712;   // "Please enter an integer."
constexpr int kOutOfRange = 61714;     // "Please enter an integer between %1 and %2."
constexpr int kHighestPort = 65535;

} // namespace

PortDialog::PortDialog(const QString& caption, const PortEntry& entry, QWidget* parent)
    : QDialog(parent)
    , m_port(new QLineEdit(QString::number(entry.port), this))
    , m_protocol(new QComboBox(this))
    , m_description(new QLineEdit(entry.description, this))
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    // Digits only; the range is checked on OK, where a wrong number is named.
    m_port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_port));
    m_protocol->addItems({QStringLiteral("TCP"), QStringLiteral("UDP")});
    m_protocol->setCurrentIndex(entry.protocol == PortEntry::kTcp ? 0 : 1);

    auto* form = new QFormLayout;
    form->addRow(LoadDialogText(kDialog, kPortLabel), m_port);
    form->addRow(LoadDialogText(kDialog, kProtocolLabel), m_protocol);
    form->addRow(LoadDialogText(kDialog, kDescriptionLabel), m_description);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PortDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PortDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PortEntry PortDialog::Entry() const
{
    return {quint16(m_port->text().toUInt()), quint8(m_protocol->currentIndex()), m_description->text()};
}

void PortDialog::accept()
{
    bool number = false;
    const uint port = m_port->text().toUInt(&number);
    if (!number)
        return Refuse(m_port, LoadString(kNotAnInteger));
    if (port > kHighestPort)
        return Refuse(m_port, LoadString(kOutOfRange).arg(0).arg(kHighestPort));
    if (m_description->text().isEmpty())
        return Refuse(m_description, LoadString(kEmptyDescription));
    QDialog::accept();
}

void PortDialog::Refuse(QLineEdit* field, const QString& message)
{
    QMessageBox::warning(this, QCoreApplication::applicationName(), message);
    field->setFocus();
    field->selectAll();
}
