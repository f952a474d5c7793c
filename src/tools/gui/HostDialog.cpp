#include "tools/gui/HostDialog.h"

#include "tools/ScanAddress.h"
#include "util/Format.h"
#include "util/StringTable.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 156;
constexpr int kHostLabel = 1059;
constexpr int kEmptyHost = 156;  // "Host can't empty!"
constexpr int kNotAnAddress = 157; // "The host must be an IP address!"

} // namespace

HostDialog::HostDialog(const QString& caption, const QString& host, bool addressOnly, QWidget* parent)
    : QDialog(parent), m_host(new QLineEdit(host, this)), m_addressOnly(addressOnly)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    auto* form = new QFormLayout;
    form->addRow(LoadDialogText(kDialog, kHostLabel), m_host);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &HostDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &HostDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString HostDialog::Host() const
{
    return m_host->text();
}

int HostDialog::AddressRefusal(const QString& host)
{
    int errorId = 0;
    if (host.contains(u':'))
        return ScanAddress::Parse(host, &errorId) ? 0 : errorId;
    return HasNoLetters(host) ? 0 : kNotAnAddress;
}

void HostDialog::accept()
{
    int refusal = 0;
    if (m_host->text().isEmpty())
        refusal = kEmptyHost;
    else if (m_addressOnly)
        refusal = AddressRefusal(m_host->text());
    if (refusal) {
        QMessageBox::warning(this, QCoreApplication::applicationName(), LoadString(refusal));
        m_host->setFocus();
        return;
    }
    QDialog::accept();
}
