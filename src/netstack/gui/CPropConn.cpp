#include "netstack/gui/CPropConn.h"

#include "netstack/ConnectionPage.h"
#include "util/StringTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 137;
constexpr int kHostName = 1024;
constexpr int kPortName = 1025;
constexpr int kExcludeListen = 1027;
constexpr int kUseDefault = 1028;
constexpr int kExcludeLocal = 1030;
constexpr int kShowProcess = 351; // "Show &owning process"

} // namespace

CPropConn::CPropConn(ConnectionPage& page, QWidget* parent)
    : COptionsSheetPage(parent)
    , m_page(page)
    , m_hostName(new QCheckBox(LoadDialogText(kDialog, kHostName)))
    , m_portName(new QCheckBox(LoadDialogText(kDialog, kPortName)))
    , m_excludeListen(new QCheckBox(LoadDialogText(kDialog, kExcludeListen)))
    , m_excludeLocal(new QCheckBox(LoadDialogText(kDialog, kExcludeLocal)))
    , m_process(new QCheckBox(LoadString(kShowProcess)))
{
    auto* display = new QGroupBox(QStringLiteral("Display"), this);
    auto* boxes = new QVBoxLayout(display);
    for (QCheckBox* box : {m_hostName, m_portName, m_excludeListen, m_excludeLocal, m_process})
        boxes->addWidget(box);
    auto* defaults = new QPushButton(LoadDialogText(kDialog, kUseDefault), this);
    connect(defaults, &QPushButton::clicked, this, &CPropConn::UseDefaults);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(display);
    layout->addWidget(defaults, 0, Qt::AlignLeft);
    layout->addStretch(1);

    const ConnectionSettings& settings = m_page.Settings();
    m_hostName->setChecked(settings.ShowHostName());
    m_portName->setChecked(settings.ShowPortName());
    m_excludeListen->setChecked(settings.ExcludeListenPorts());
    m_excludeLocal->setChecked(settings.ExcludeLocalIP());
    m_process->setChecked(settings.ShowProcess());
}

QString CPropConn::Title() const
{
    return LoadDialogText(kDialog, 0);
}

bool CPropConn::Validate()
{
    return true; // check boxes cannot hold a wrong value
}

void CPropConn::Apply()
{
    ConnectionSettings& settings = m_page.Settings();
    settings.SetShowHostName(m_hostName->isChecked());
    settings.SetShowPortName(m_portName->isChecked());
    settings.SetExcludeListenPorts(m_excludeListen->isChecked());
    settings.SetExcludeLocalIP(m_excludeLocal->isChecked());
    settings.SetShowProcess(m_process->isChecked());
    m_page.SaveSettings();
}

void CPropConn::UseDefaults()
{
    for (QCheckBox* box : {m_hostName, m_portName, m_excludeListen, m_excludeLocal})
        box->setChecked(false);
    m_process->setChecked(true);
}
