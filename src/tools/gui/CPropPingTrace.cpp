#include "tools/gui/CPropPingTrace.h"

#include "pages/PageIds.h"
#include "pages/PageSet.h"
#include "tools/PingPage.h"
#include "tools/TracePage.h"
#include "pages/gui/RangeSpinBox.h"
#include "util/StringTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 138;
constexpr int kHostName = 1024;
constexpr int kUseDefault = 1028;
constexpr int kTimeOutLabel = 1029;
constexpr int kBufferSizeLabel = 1030;
constexpr int kHopsLabel = 1037;
constexpr int kRequestsLabel = 1040;
constexpr int kRepeatText = 467; // "Re&peat until stopped"
constexpr int kUntilStoppedText = 440; // "&Until stopped"
constexpr int kIntervalLabel = 441;    // "&Interval:"

// One labelled row of the grid: label, field and, where there is one, its unit.
void AddRow(QGridLayout* grid, int row, const QString& label, QWidget* field, const QString& unit = {})
{
    auto* text = new QLabel(label);
    text->setBuddy(field);
    grid->addWidget(text, row, 0);
    grid->addWidget(field, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit), row, 2);
}

} // namespace

COptionsSheetPage* CPropPingTrace::Create(const PageSet& pages)
{
    auto* ping = dynamic_cast<PingPage*>(pages.Page(kPagePing));
    auto* trace = dynamic_cast<TracePage*>(pages.Page(kPageTrace));
    return ping && trace ? new CPropPingTrace(*ping, *trace) : nullptr;
}

CPropPingTrace::CPropPingTrace(PingPage& ping, TracePage& trace, QWidget* parent)
    : COptionsSheetPage(parent)
    , m_ping(ping)
    , m_trace(trace)
    , m_requests(new RangeSpinBox(1, 100))
    , m_bufferSize(new RangeSpinBox(8, 65500))
    , m_timeOut(new RangeSpinBox(0, 100000))
    , m_hops(new RangeSpinBox(1, 255))
    , m_hostName(new QCheckBox(LoadDialogText(kDialog, kHostName)))
    , m_repeat(new QCheckBox(LoadString(kRepeatText)))
    , m_untilStopped(new QCheckBox(LoadString(kUntilStoppedText)))
    , m_interval(new RangeSpinBox(PingSettings::MinInterval(), PingSettings::kMaxInterval))
    , m_default(new QPushButton(LoadDialogText(kDialog, kUseDefault)))
{
    auto* echo = new QGridLayout;
    AddRow(echo, 0, LoadDialogText(kDialog, kRequestsLabel), m_requests);
    AddRow(echo, 1, LoadDialogText(kDialog, kBufferSizeLabel), m_bufferSize, QStringLiteral("bytes"));
    AddRow(echo, 2, LoadDialogText(kDialog, kTimeOutLabel), m_timeOut, QStringLiteral("ms"));
    echo->setColumnStretch(3, 1);

    auto* pingGroup = new QGroupBox(QStringLiteral("Ping"));
    auto* pingGrid = new QGridLayout(pingGroup);
    pingGrid->addWidget(m_untilStopped, 0, 0, 1, 2);
    AddRow(pingGrid, 1, LoadString(kIntervalLabel), m_interval, QStringLiteral("ms"));
    pingGrid->setColumnStretch(3, 1);
    // The interval paces a run until stopped only.
    connect(m_untilStopped, &QCheckBox::toggled, m_interval, &QWidget::setEnabled);

    auto* traceGroup = new QGroupBox(QStringLiteral("Trace"));
    auto* traceGrid = new QGridLayout(traceGroup);
    AddRow(traceGrid, 0, LoadDialogText(kDialog, kHopsLabel), m_hops);
    traceGrid->addWidget(m_hostName, 1, 0, 1, 2);
    traceGrid->setColumnStretch(2, 1);
    traceGrid->addWidget(m_repeat, 2, 0, 1, 2);
    m_repeat->setChecked(m_trace.Settings().RepeatUntilStopped());

    connect(m_default, &QPushButton::clicked, this, &CPropPingTrace::UseDefaults);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(echo);
    layout->addWidget(pingGroup);
    layout->addWidget(traceGroup);
    layout->addWidget(m_default, 0, Qt::AlignLeft);
    layout->addStretch(1);

    const EchoSettings& echoSettings = m_ping.Settings();
    m_requests->setValue(echoSettings.EchoRequestsNumber());
    m_bufferSize->setValue(echoSettings.SendBufferSize());
    m_timeOut->setValue(echoSettings.TimeOut());
    m_untilStopped->setChecked(m_ping.Settings().UntilStopped());
    m_interval->setValue(m_ping.Settings().Interval());
    m_interval->setEnabled(m_untilStopped->isChecked());
    m_hops->setValue(m_trace.Settings().Hops());
    m_hostName->setChecked(m_trace.Settings().ShowHostName());
}

QString CPropPingTrace::Title() const
{
    return LoadDialogText(kDialog, 0);
}

bool CPropPingTrace::Validate()
{
    for (RangeSpinBox* field : {m_requests, m_bufferSize, m_timeOut, m_interval, m_hops}) {
        const QString complaint = field->Complaint();
        if (complaint.isEmpty())
            continue;
        QMessageBox::warning(this, QCoreApplication::applicationName(), complaint);
        field->setFocus();
        field->selectAll();
        return false;
    }
    return true;
}

void CPropPingTrace::Apply()
{
    PingSettings& ping = m_ping.Settings();
    ping.SetUntilStopped(m_untilStopped->isChecked());
    ping.SetInterval(m_interval->CheckedValue().value_or(ping.Interval()));
    TraceSettings& trace = m_trace.Settings();
    trace.SetShowHostName(m_hostName->isChecked());
    trace.SetHops(m_hops->CheckedValue().value_or(trace.Hops()));
    trace.SetRepeatUntilStopped(m_repeat->isChecked());
    for (EchoSettings* settings : {static_cast<EchoSettings*>(&m_ping.Settings()), static_cast<EchoSettings*>(&trace)}) {
        settings->SetEchoRequestsNumber(m_requests->CheckedValue().value_or(settings->EchoRequestsNumber()));
        settings->SetSendBufferSize(m_bufferSize->CheckedValue().value_or(settings->SendBufferSize()));
        settings->SetTimeOut(m_timeOut->CheckedValue().value_or(settings->TimeOut()));
    }
    m_ping.SaveSettings();
    m_trace.SaveSettings();
}

void CPropPingTrace::UseDefaults()
{
    m_hostName->setChecked(false);
    m_hops->setValue(TraceSettings::kDefaultHops);
    m_repeat->setChecked(false);
    m_requests->setValue(EchoSettings::kDefaultEchoRequestsNumber);
    m_bufferSize->setValue(EchoSettings::kDefaultSendBufferSize);
    m_timeOut->setValue(EchoSettings::kDefaultTimeOut);
    m_untilStopped->setChecked(false);
    m_interval->setValue(PingSettings::kDefaultInterval);
}
