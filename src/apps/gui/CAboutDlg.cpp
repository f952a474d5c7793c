#include "apps/gui/CAboutDlg.h"

#include "apps/gui/CHyperLink.h"
#include "apps/gui/MakerLinks.h"
#include "util/StringTable.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kVersionFormat = 61235;
constexpr int kMailtoFormat = 61246;
constexpr int kProgramName = 128;

QString MailTarget(const QString& address)
{
    return LoadString(kMailtoFormat).replace(QStringLiteral("%s"), address);
}

QString VersionLine(const QString& version)
{
    return LoadString(kVersionFormat).replace(QStringLiteral("%s"), version);
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent, const QString& versionResource)
    : QDialog(parent)
    , m_description(new QLabel(QStringLiteral("Network utility"), this))
    // As designed, the version the program was built as; the build's record
    // carries the same.
    , m_version(new QLabel(VersionLine(QStringLiteral(QUILLON_VERSION)), this))
    , m_copyright(new QLabel(QStringLiteral("Copyright"), this))
    , m_web(new CHyperLink(QString::fromLatin1(MakerLinks::kWebAddress), QString(), this))
    , m_support(new CHyperLink(LoadString(MakerLinks::kSupportAddressString),
                               MailTarget(LoadString(MakerLinks::kSupportAddressString)), this))
    , m_sales(new CHyperLink(QString::fromLatin1(MakerLinks::kSalesAddress),
                             MailTarget(QString::fromLatin1(MakerLinks::kSalesAddress)), this))
{
    setWindowTitle(QStringLiteral("About Quillon"));

    auto* icon = new QLabel(this);
    // The program's icon, as the application set it for all its windows.
    icon->setPixmap(windowIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* name = new QLabel(LoadString(kProgramName), this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    name->setFont(nameFont);

    auto* links = new QFormLayout;
    links->addRow(QStringLiteral("Web:"), m_web);
    links->addRow(QStringLiteral("Support:"), m_support);
    links->addRow(QStringLiteral("Sales:"), m_sales);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(m_description);
    texts->addWidget(m_version);
    texts->addWidget(m_copyright);
    texts->addSpacing(8);
    texts->addLayout(links);

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addSpacing(12);
    body->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // OK, not the first link, has the focus: Enter closes the dialog.
    buttons->button(QDialogButtonBox::Ok)->setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ReadVersionRecord(versionResource);
}

// A missing or unreadable record leaves the texts as designed.
void CAboutDlg::ReadVersionRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    if (record.isEmpty())
        return;
    m_version->setText(VersionLine(record.value(QStringLiteral("FileVersion")).toString()));
    m_description->setText(record.value(QStringLiteral("FileDescription")).toString());
    m_copyright->setText(record.value(QStringLiteral("LegalCopyright")).toString() + u' '
                         + record.value(QStringLiteral("CompanyName")).toString());
}

QString CAboutDlg::VersionText() const { return m_version->text(); }
QString CAboutDlg::DescriptionText() const { return m_description->text(); }
QString CAboutDlg::CopyrightText() const { return m_copyright->text(); }
