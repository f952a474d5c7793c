#include "tools/gui/CPropScan.h"

#include "pages/PageIds.h"
#include "pages/PageSet.h"
#include "pages/gui/RangeSpinBox.h"
#include "tools/ScanPage.h"
#include "tools/gui/PortDialog.h"
#include "util/StringTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr int kDialog = 140;
constexpr int kHostName = 1024;
constexpr int kAliveOnly = 1025;
constexpr int kUseDefault = 1028;
constexpr int kTimeOutLabel = 1029;
constexpr int kScanPorts = 1032;
constexpr int kAdd = 1036;
constexpr int kEdit = 1037;
constexpr int kRemove = 1038;
constexpr int kDescriptionHeader = 144;
constexpr int kPortHeader = 145;
constexpr int kProtocolHeader = 146;
constexpr int kAddCaption = 149;
constexpr int kEditCaption = 150;
constexpr int kOutOfRange = 61714;  // "Please enter an integer between %1 and %2."
constexpr int kNotUnsigned = 61719; // "Please enter a positive integer."

enum Column { kPortColumn, kProtocolColumn, kDescriptionColumn, kColumnCount };
constexpr int kInitialWidths[kColumnCount] = {60, 60, 120};

const QString kTcp = QStringLiteral("TCP");
const QString kUdp = QStringLiteral("UDP");

} // namespace

COptionsSheetPage* CPropScan::Create(const PageSet& pages)
{
    auto* scan = dynamic_cast<ScanPage*>(pages.Page(kPageScan));
    return scan ? new CPropScan(*scan) : nullptr;
}

CPropScan::CPropScan(ScanPage& page, QWidget* parent)
    : COptionsSheetPage(parent)
    , m_page(page)
    , m_hostName(new QCheckBox(LoadDialogText(kDialog, kHostName), this))
    , m_aliveOnly(new QCheckBox(LoadDialogText(kDialog, kAliveOnly), this))
    , m_timeOut(new RangeSpinBox(0, kHighestTimeOut, this))
    , m_scanPorts(new QCheckBox(LoadDialogText(kDialog, kScanPorts), this))
    , m_table(new QTableWidget(0, kColumnCount, this))
    , m_add(new QPushButton(LoadDialogText(kDialog, kAdd), this))
    , m_edit(new QPushButton(LoadDialogText(kDialog, kEdit), this))
    , m_remove(new QPushButton(LoadDialogText(kDialog, kRemove), this))
    , m_defaults(new QPushButton(LoadDialogText(kDialog, kUseDefault), this))
{
    auto* display = new QGroupBox(QStringLiteral("Display"), this);
    auto* displayRow = new QHBoxLayout(display);
    displayRow->addWidget(m_hostName);
    displayRow->addWidget(m_aliveOnly);
    displayRow->addStretch(1);

    m_table->setHorizontalHeaderLabels(
        {LoadString(kPortHeader), LoadString(kProtocolHeader), LoadString(kDescriptionHeader)});
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int col = 0; col < kColumnCount; ++col)
        m_table->setColumnWidth(col, kInitialWidths[col]);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* timeOutLabel = new QLabel(LoadDialogText(kDialog, kTimeOutLabel), this);
    timeOutLabel->setBuddy(m_timeOut);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_edit, m_remove})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* scan = new QGroupBox(QStringLiteral("Scan"), this);
    auto* scanGrid = new QGridLayout(scan);
    scanGrid->addWidget(timeOutLabel, 0, 0);
    scanGrid->addWidget(m_timeOut, 0, 1);
    scanGrid->addWidget(new QLabel(QStringLiteral("ms"), this), 0, 2);
    scanGrid->addWidget(m_scanPorts, 1, 0, 1, 4);
    scanGrid->addWidget(m_table, 2, 0, 1, 4);
    scanGrid->addLayout(listButtons, 3, 0, 1, 4);
    scanGrid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(display);
    layout->addWidget(scan, 1);
    layout->addWidget(m_defaults, 0, Qt::AlignLeft);

    connect(m_add, &QPushButton::clicked, this, &CPropScan::AddPort);
    connect(m_edit, &QPushButton::clicked, this, &CPropScan::EditSelectedPort);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditPort(row); });
    connect(m_remove, &QPushButton::clicked, this, &CPropScan::RemovePorts);
    connect(m_defaults, &QPushButton::clicked, this, &CPropScan::UseDefaults);
}

QString CPropScan::Title() const
{
    return LoadDialogText(kDialog, 0);
}

void CPropScan::showEvent(QShowEvent* event)
{
    if (!m_filled)
        Fill();
    COptionsSheetPage::showEvent(event);
}

void CPropScan::Fill()
{
    m_filled = true;
    const ScanSettings& settings = m_page.Settings();
    m_hostName->setChecked(settings.ShowHostName());
    m_aliveOnly->setChecked(settings.ShowAliveHostOnly());
    m_timeOut->setValue(int(settings.TimeOut()));
    m_scanPorts->setChecked(settings.ScanPorts());
    FillPorts(m_page.Ports().Items());
}

bool CPropScan::Validate()
{
    if (!m_filled)
        return true;
    bool number = false;
    const uint timeOut = m_timeOut->cleanText().toUInt(&number);
    if (number && timeOut <= uint(kHighestTimeOut))
        return true;
    const QString message = number ? LoadString(kOutOfRange).arg(0).arg(kHighestTimeOut) : LoadString(kNotUnsigned);
    QMessageBox::warning(this, QCoreApplication::applicationName(), message);
    m_timeOut->setFocus();
    m_timeOut->selectAll();
    return false;
}

void CPropScan::Apply()
{
    if (!m_filled)
        return;
    QList<PortList::Item> items;
    items.reserve(m_table->rowCount());
    for (int row = 0; row < m_table->rowCount(); ++row) {
        PortEntry entry = EntryOfRow(row);
        entry.description.truncate(PortEntry::kMaxDescriptionLength);
        items.append({entry, m_table->item(row, kPortColumn)->checkState() == Qt::Checked});
    }
    m_page.Ports().SetItems(std::move(items));
    ScanSettings& settings = m_page.Settings();
    settings.SetShowHostName(m_hostName->isChecked());
    settings.SetShowAliveHostOnly(m_aliveOnly->isChecked());
    settings.SetTimeOut(m_timeOut->cleanText().toUInt());
    settings.SetScanPorts(m_scanPorts->isChecked());
    m_page.SaveSettings();
}

void CPropScan::FillPorts(const QList<PortList::Item>& items)
{
    m_table->setRowCount(0);
    for (const PortList::Item& item : items)
        AppendPortRow(item);
    m_table->resizeColumnToContents(kPortColumn);
    m_table->resizeColumnToContents(kProtocolColumn);
}

void CPropScan::AppendPortRow(const PortList::Item& item)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    for (int col = 0; col < kColumnCount; ++col)
        m_table->setItem(row, col, new QTableWidgetItem);
    QTableWidgetItem* check = m_table->item(row, kPortColumn);
    check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
    check->setCheckState(item.scan ? Qt::Checked : Qt::Unchecked);
    SetPortRow(row, item.entry);
}

void CPropScan::SetPortRow(int row, const PortEntry& entry)
{
    m_table->item(row, kPortColumn)->setText(QString::number(entry.port));
    m_table->item(row, kProtocolColumn)->setText(entry.protocol == PortEntry::kTcp ? kTcp : kUdp);
    m_table->item(row, kDescriptionColumn)->setText(entry.description);
}

PortEntry CPropScan::EntryOfRow(int row) const
{
    PortEntry entry;
    entry.port = quint16(m_table->item(row, kPortColumn)->text().toInt());
    entry.protocol = m_table->item(row, kProtocolColumn)->text() == kTcp ? PortEntry::kTcp : PortEntry::kUdp;
    entry.description = m_table->item(row, kDescriptionColumn)->text();
    return entry;
}

void CPropScan::AddPort()
{
    PortDialog dialog(LoadString(kAddCaption), PortEntry{}, this);
    if (dialog.exec() == QDialog::Accepted)
        AppendPortRow({dialog.Entry(), true});
}

void CPropScan::EditSelectedPort()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    int first = selected.constFirst().row();
    for (const QModelIndex& index : selected)
        first = std::min(first, index.row());
    EditPort(first);
}

void CPropScan::EditPort(int row)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    PortDialog dialog(LoadString(kEditCaption), EntryOfRow(row), this);
    if (dialog.exec() == QDialog::Accepted)
        SetPortRow(row, dialog.Entry());
}

void CPropScan::RemovePorts()
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows)
        m_table->removeRow(row);
}

void CPropScan::UseDefaults()
{
    m_scanPorts->setChecked(false);
    m_hostName->setChecked(false);
    m_timeOut->setValue(int(ScanSettings::kDefaultTimeOut));
    m_page.Ports().SetItems(PortList::Defaults());
    FillPorts(PortList::Defaults());
}
