#include "tools/gui/CPropSchedule.h"

#include "pages/PageIds.h"
#include "pages/PageSet.h"
#include "pages/gui/RangeSpinBox.h"
#include "tools/DateTimeRecord.h"
#include "tools/ScanRange.h"
#include "tools/SchedulePage.h"
#include "tools/gui/AddressField.h"
#include "tools/gui/DateTimeField.h"
#include "tools/gui/HostDialog.h"
#include "util/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 155;
constexpr int kFromLabel = 1054;
constexpr int kToLabel = 1055;
constexpr int kSourceTexts[] = {1056, 1057, 1058};
constexpr int kAddText = 1063;
constexpr int kEditText = 1064;
constexpr int kRemoveText = 1065;
constexpr int kHostLabel = 1067;
constexpr int kStartLabel = 1068;
constexpr int kIntervalLabel = 1072;
constexpr int kRepeatText = 1076;
constexpr int kStopText = 1079;
constexpr int kUnitTexts[] = {1080, 1081, 1082, 1083};
constexpr int kEnabledText = 1084;
constexpr int kToolNames[] = {51220, 51221, 51222};
constexpr int kAddCaption = 149;
constexpr int kEditCaption = 150;
constexpr int kOutOfRange = 61714;  // "Please enter an integer between %1 and %2."
constexpr int kNotUnsigned = 61719; // "Please enter a positive integer."

const QDate kFirstDate(2000, 1, 1);
const QDate kLastDate(2048, 12, 31);

QDateEdit* MakeDateEdit()
{
    auto* edit = new DateField;
    edit->setDateRange(kFirstDate, kLastDate);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QTimeEdit* MakeTimeEdit()
{
    auto* edit = new TimeField;
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}

// The date of one control with the time of day of the other.
QDateTime Combined(const QDateEdit* date, const QTimeEdit* time)
{
    return DateTimeRecord::LocalTime(date->date(), time->time());
}

void ShowTime(const QDateTime& value, QDateEdit* date, QTimeEdit* time)
{
    const QDateTime local = value.toLocalTime();
    date->setDate(qBound(kFirstDate, local.date(), kLastDate));
    time->setTime(local.time());
}

} // namespace

COptionsSheetPage* CPropSchedule::Create(const PageSet& pages)
{
    auto* scheduler = dynamic_cast<SchedulePage*>(pages.Page(kPageSchedule));
    return scheduler ? new CPropSchedule(*scheduler) : nullptr;
}

CPropSchedule::CPropSchedule(SchedulePage& scheduler, QWidget* parent)
    : COptionsSheetPage(parent)
    , m_scheduler(scheduler)
    , m_tools(new QListWidget)
    , m_enabled(new QCheckBox(LoadDialogText(kDialog, kEnabledText)))
    , m_sourceGroup(new QButtonGroup(this))
    , m_hostLabel(new QLabel(LoadDialogText(kDialog, kHostLabel)))
    , m_host(new QLineEdit)
    , m_fromLabel(new QLabel(LoadDialogText(kDialog, kFromLabel)))
    , m_from(new AddressField(nullptr, AddressField::Families::Both))
    , m_toLabel(new QLabel(LoadDialogText(kDialog, kToLabel)))
    , m_to(new AddressField(nullptr, AddressField::Families::Both))
    , m_hostList(new QListWidget)
    , m_add(new QPushButton(LoadDialogText(kDialog, kAddText)))
    , m_edit(new QPushButton(LoadDialogText(kDialog, kEditText)))
    , m_remove(new QPushButton(LoadDialogText(kDialog, kRemoveText)))
    , m_repeat(new QCheckBox(LoadDialogText(kDialog, kRepeatText)))
    , m_startDate(MakeDateEdit())
    , m_startTime(MakeTimeEdit())
    , m_interval(new RangeSpinBox(ToolSchedule::kMinInterval, ToolSchedule::kMaxInterval))
    , m_unitGroup(new QButtonGroup(this))
    , m_hasStop(new QCheckBox(LoadDialogText(kDialog, kStopText)))
    , m_stopDate(MakeDateEdit())
    , m_stopTime(MakeTimeEdit())
{
    for (int id : kToolNames)
        m_tools->addItem(LoadString(id));
    m_host->setMaxLength(ToolSchedule::kMaxSingleAddress);
    m_host->installEventFilter(this);
    m_hostList->setSortingEnabled(true);
    m_hostList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_hostLabel->setBuddy(m_host);
    m_fromLabel->setBuddy(m_from);
    m_toLabel->setBuddy(m_to);

    auto* hostGroup = new QGroupBox(QStringLiteral("Host"));
    auto* hostGrid = new QGridLayout(hostGroup);
    for (int source = 0; source < 3; ++source) {
        m_sources.at(std::size_t(source)) = new QRadioButton(LoadDialogText(kDialog, kSourceTexts[source]));
        m_sourceGroup->addButton(m_sources.at(std::size_t(source)), source);
        hostGrid->addWidget(m_sources.at(std::size_t(source)), 0, source);
    }
    auto* targets = new QGridLayout;
    targets->addWidget(m_hostLabel, 0, 0);
    targets->addWidget(m_host, 0, 1, 1, 2);
    targets->addWidget(m_fromLabel, 1, 0);
    targets->addWidget(m_from, 1, 1);
    targets->addWidget(m_toLabel, 2, 0);
    targets->addWidget(m_to, 2, 1);
    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button : {m_add, m_edit, m_remove})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_hostList, 1);
    listRow->addLayout(listButtons);
    targets->addLayout(listRow, 3, 0, 1, 3);
    hostGrid->addLayout(targets, 1, 0, 1, 3);

    auto* timing = new QGridLayout;
    auto* startLabel = new QLabel(LoadDialogText(kDialog, kStartLabel));
    startLabel->setBuddy(m_startDate);
    timing->addWidget(m_repeat, 0, 0, 1, 3);
    timing->addWidget(startLabel, 1, 0);
    timing->addWidget(m_startDate, 1, 1);
    timing->addWidget(m_startTime, 1, 2);
    auto* intervalLabel = new QLabel(LoadDialogText(kDialog, kIntervalLabel));
    intervalLabel->setBuddy(m_interval);
    timing->addWidget(intervalLabel, 2, 0);
    timing->addWidget(m_interval, 2, 1);
    auto* unitRow = new QHBoxLayout;
    for (int unit = 0; unit < 4; ++unit) {
        m_units.at(std::size_t(unit)) = new QRadioButton(LoadDialogText(kDialog, kUnitTexts[unit]));
        m_unitGroup->addButton(m_units.at(std::size_t(unit)), unit);
        unitRow->addWidget(m_units.at(std::size_t(unit)));
    }
    timing->addLayout(unitRow, 3, 1, 1, 2);
    timing->addWidget(m_hasStop, 4, 0);
    timing->addWidget(m_stopDate, 4, 1);
    timing->addWidget(m_stopTime, 4, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(m_enabled);
    right->addWidget(hostGroup);
    right->addLayout(timing);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tools);
    layout->addLayout(right, 1);
    m_tools->setMaximumWidth(m_tools->sizeHintForColumn(0) + 2 * m_tools->frameWidth() + 8);

    for (int tool : ScheduleTools::kIds)
        m_copies.at(std::size_t(ScheduleTools::Index(tool))) = m_scheduler.Schedule(tool);

    connect(m_tools, &QListWidget::currentRowChanged, this, &CPropSchedule::ShowTool);
    connect(m_sourceGroup, &QButtonGroup::idClicked, this, &CPropSchedule::ShowSource);
    for (QCheckBox* box : {m_enabled, m_repeat, m_hasStop})
        connect(box, &QCheckBox::toggled, this, &CPropSchedule::UpdateEnabling);
    connect(m_add, &QPushButton::clicked, this, &CPropSchedule::AddHost);
    connect(m_edit, &QPushButton::clicked, this, &CPropSchedule::EditHost);
    connect(m_remove, &QPushButton::clicked, this, &CPropSchedule::RemoveHosts);
    connect(m_hostList, &QListWidget::itemDoubleClicked, this, &CPropSchedule::EditHost);

    m_tools->setCurrentRow(0);
}

QString CPropSchedule::Title() const
{
    return LoadDialogText(kDialog, 0);
}

void CPropSchedule::ShowTool(int row)
{
    if (row < 0)
        return;
    StoreShown();
    m_hostList->clear();
    m_shown = row;
    const ToolSchedule& copy = m_copies.at(std::size_t(row));
    m_enabled->setChecked(copy.enabled);
    m_sources.at(std::size_t(copy.addressSource))->setChecked(true);
    m_host->setText(copy.singleAddress);
    m_from->SetValue(copy.Range().first);
    m_to->SetValue(copy.Range().second);
    m_hostList->addItems(copy.hosts);
    m_repeat->setChecked(copy.repeat);
    ShowTime(copy.startTime, m_startDate, m_startTime);
    m_interval->setValue(copy.interval);
    m_units.at(std::size_t(copy.intervalUnit))->setChecked(true);
    m_hasStop->setChecked(copy.hasStopTime);
    ShowTime(copy.stopTime, m_stopDate, m_stopTime);
    ShowSource(copy.addressSource);
    UpdateEnabling();
}

void CPropSchedule::StoreShown()
{
    if (m_shown < 0)
        return;
    ToolSchedule& copy = m_copies.at(std::size_t(m_shown));
    copy.enabled = m_enabled->isChecked();
    copy.addressSource = qMax(0, m_sourceGroup->checkedId());
    copy.singleAddress = m_host->text();
    copy.SetRange(m_from->Value(), m_to->Value());
    copy.hosts.clear();
    for (int i = 0; i < m_hostList->count(); ++i)
        copy.hosts << m_hostList->item(i)->text();
    copy.repeat = m_repeat->isChecked();
    copy.startTime = Combined(m_startDate, m_startTime);
    // A wrong number is named on OK; until then the copy keeps its own.
    copy.interval = m_interval->CheckedValue().value_or(copy.interval);
    copy.intervalUnit = qMax(0, m_unitGroup->checkedId());
    copy.hasStopTime = m_hasStop->isChecked();
    copy.stopTime = Combined(m_stopDate, m_stopTime);
}

void CPropSchedule::ShowSource(int source)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_hostLabel, m_host})
        w->setVisible(source == ToolSchedule::kSingleHost);
    for (QWidget* w : std::initializer_list<QWidget*>{m_fromLabel, m_from, m_toLabel, m_to})
        w->setVisible(source == ToolSchedule::kHostRange);
    for (QWidget* w : std::initializer_list<QWidget*>{m_hostList, m_add, m_edit, m_remove})
        w->setVisible(source == ToolSchedule::kHostList);
}

void CPropSchedule::UpdateEnabling()
{
    const bool on = m_enabled->isChecked();
    const bool repeating = on && m_repeat->isChecked();
    const bool stopping = repeating && m_hasStop->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_sources[0], m_sources[1], m_sources[2], m_add, m_edit, m_remove,
                                                       m_host, m_from, m_to, m_hostList, m_repeat, m_startDate,
                                                       m_startTime})
        w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{m_interval, m_units[0], m_units[1], m_units[2], m_units[3],
                                                       m_hasStop})
        w->setEnabled(repeating);
    m_stopDate->setEnabled(stopping);
    m_stopTime->setEnabled(stopping);
}

bool CPropSchedule::ScannerShown() const
{
    return m_shown == ScheduleTools::Index(kPageScan);
}

bool CPropSchedule::RefuseName()
{
    const int refusal = ScannerShown() ? HostDialog::AddressRefusal(m_host->text()) : 0;
    if (!refusal || m_refusing)
        return false;
    // The box takes the focus away again: not a second refusal.
    m_refusing = true;
    QMessageBox::warning(this, QCoreApplication::applicationName(), LoadString(refusal));
    // After the window has given the focus back to where it last was.
    QMetaObject::invokeMethod(this, [this] { m_host->setFocus(); }, Qt::QueuedConnection);
    m_refusing = false;
    return true;
}

bool CPropSchedule::eventFilter(QObject* watched, QEvent* event)
{
    // Not from inside the focus change: the box would take part in it.
    if (watched == m_host && event->type() == QEvent::FocusOut && m_host->isVisible())
        QMetaObject::invokeMethod(this, [this] { RefuseName(); }, Qt::QueuedConnection);
    return COptionsSheetPage::eventFilter(watched, event);
}

bool CPropSchedule::Validate()
{
    if (m_interval->isEnabled() && !m_interval->CheckedValue()) {
        bool number = false;
        m_interval->text().trimmed().toUInt(&number);
        const QString message = number ? LoadString(kOutOfRange).arg(m_interval->Low()).arg(m_interval->High())
                                       : LoadString(kNotUnsigned);
        QMessageBox::warning(this, QCoreApplication::applicationName(), message);
        m_interval->setFocus();
        m_interval->selectAll();
        return false;
    }
    if (m_sourceGroup->checkedId() == ToolSchedule::kSingleHost && RefuseName())
        return false;
    return !RefuseRange();
}

bool CPropSchedule::RefuseRange()
{
    StoreShown();
    // Schedules that run: a switched-off one's range cannot be edited.
    for (int tool : ScheduleTools::kIds) {
        const int index = ScheduleTools::Index(tool);
        const ToolSchedule& copy = m_copies.at(std::size_t(index));
        if (!copy.enabled || copy.addressSource != ToolSchedule::kHostRange)
            continue;
        int errorId = 0;
        const auto [first, last] = copy.Range();
        if (ScanRange::Make(first, last, errorId))
            continue;
        m_tools->setCurrentRow(index);
        QMessageBox::warning(this, QCoreApplication::applicationName(), LoadString(errorId));
        m_from->setFocus();
        return true;
    }
    return false;
}

void CPropSchedule::Apply()
{
    StoreShown();
    for (int tool : ScheduleTools::kIds) {
        ToolSchedule schedule = m_copies.at(std::size_t(ScheduleTools::Index(tool)));
        // A start time in the past comes due at once.
        schedule.nextTime = schedule.startTime;
        m_scheduler.SetSchedule(tool, schedule);
    }
    m_scheduler.SaveSettings();
}

void CPropSchedule::AddHost()
{
    HostDialog dialog(LoadString(kAddCaption), QString(), ScannerShown(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_hostList->addItem(dialog.Host());
}

void CPropSchedule::EditHost()
{
    QListWidgetItem* item = m_hostList->currentItem();
    if (!item || !item->isSelected())
        return;
    HostDialog dialog(LoadString(kEditCaption), item->text(), ScannerShown(), this);
    if (dialog.exec() == QDialog::Accepted)
        item->setText(dialog.Host());
}

void CPropSchedule::RemoveHosts()
{
    qDeleteAll(m_hostList->selectedItems());
}
