#include "apps/gui/CPropApp.h"

#include "apps/gui/AppEditDialog.h"
#include "apps/gui/AppList.h"
#include "apps/gui/StartApp.h"
#include "util/StringTable.h"

#include <QColor>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 141;
constexpr int kUseDefault = 1028;
constexpr int kAdd = 1036;
constexpr int kEdit = 1037;
constexpr int kRemove = 1038;
constexpr int kDescriptionHeader = 144;
constexpr int kPathHeader = 147;
constexpr int kParameterHeader = 51400;
constexpr int kTooMany = 148; // "The number of executable applications can't exceed %i!"
constexpr int kAddCaption = 149;
constexpr int kEditCaption = 150;

enum Column { kDescriptionColumn, kPathColumn, kParameterColumn, kColumnCount };
constexpr int kInitialWidths[kColumnCount] = {60, 120, 120};

} // namespace

CPropApp::CPropApp(AppList& apps, QWidget* parent)
    : COptionsSheetPage(parent)
    , m_apps(apps)
    , m_list(new QTableWidget(0, kColumnCount, this))
    , m_add(new QPushButton(LoadDialogText(kDialog, kAdd), this))
    , m_edit(new QPushButton(LoadDialogText(kDialog, kEdit), this))
    , m_remove(new QPushButton(LoadDialogText(kDialog, kRemove), this))
    , m_defaults(new QPushButton(LoadDialogText(kDialog, kUseDefault), this))
{
    m_list->setHorizontalHeaderLabels(
        {LoadString(kDescriptionHeader), LoadString(kPathHeader), LoadString(kParameterHeader)});
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int col = 0; col < kColumnCount; ++col)
        m_list->setColumnWidth(col, kInitialWidths[col]);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_edit, m_remove})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_defaults);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &CPropApp::Add);
    connect(m_edit, &QPushButton::clicked, this, [this] { Edit(SelectedRow()); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { Edit(row); });
    connect(m_remove, &QPushButton::clicked, this, &CPropApp::Remove);
    connect(m_defaults, &QPushButton::clicked, this, &CPropApp::UseDefaults);
    Fill();
}

QString CPropApp::Title() const
{
    return LoadDialogText(kDialog, 0);
}

void CPropApp::Apply()
{
    const int count = m_list->rowCount();
    m_apps.SetCount(count);
    for (int row = 0; row < count; ++row) {
        m_apps.SetDescription(row, Text(row, kDescriptionColumn));
        m_apps.SetPath(row, Text(row, kPathColumn));
        m_apps.SetParameter(row, Text(row, kParameterColumn));
        m_apps.SetEnabled(row, m_list->item(row, kDescriptionColumn)->checkState() == Qt::Checked ? 1 : 0);
    }
    m_apps.Save();
}

void CPropApp::Fill()
{
    m_list->setRowCount(0);
    for (int i = 0; i < m_apps.GetCount(); ++i)
        AppendRow(m_apps.GetDescription(i), m_apps.GetPath(i), m_apps.GetParameter(i), m_apps.IsEnabled(i) != 0);
    m_list->resizeColumnsToContents();
}

void CPropApp::AppendRow(const QString& description, const QString& path, const QString& parameter, bool enabled)
{
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    for (int col = 0; col < kColumnCount; ++col)
        m_list->setItem(row, col, new QTableWidgetItem);
    QTableWidgetItem* check = m_list->item(row, kDescriptionColumn);
    check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
    check->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
    SetRow(row, description, path, parameter);
}

void CPropApp::SetRow(int row, const QString& description, const QString& path, const QString& parameter)
{
    m_list->item(row, kDescriptionColumn)->setText(description);
    m_list->item(row, kParameterColumn)->setText(parameter);
    // A program that is not there shows here, before its command is chosen.
    QTableWidgetItem* pathItem = m_list->item(row, kPathColumn);
    pathItem->setText(path);
    const ProgramState state = CheckProgram(path);
    const bool installed = state == ProgramState::kRunnable;
    pathItem->setIcon(installed ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    pathItem->setToolTip(CannotStartText(path, state));
    pathItem->setData(Qt::ForegroundRole, installed ? QVariant() : QVariant(QColor(Qt::red)));
}

QString CPropApp::Text(int row, int column) const
{
    return m_list->item(row, column)->text();
}

int CPropApp::SelectedRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void CPropApp::Add()
{
    if (m_list->rowCount() >= AppList::kMaxCount) {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                        LoadString(kTooMany).replace(QLatin1String("%i"), QString::number(AppList::kMaxCount)),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    AppEditDialog dialog(LoadString(kAddCaption), QString(), QString(), AppList::kAddressMark, this);
    if (dialog.exec() == QDialog::Accepted)
        AppendRow(dialog.Description(), dialog.Path(), dialog.Parameter(), true);
}

void CPropApp::Edit(int row)
{
    if (row < 0 || row >= m_list->rowCount())
        return;
    AppEditDialog dialog(LoadString(kEditCaption), Text(row, kDescriptionColumn), Text(row, kPathColumn),
                         Text(row, kParameterColumn), this);
    if (dialog.exec() == QDialog::Accepted)
        SetRow(row, dialog.Description(), dialog.Path(), dialog.Parameter());
}

void CPropApp::Remove()
{
    const int row = SelectedRow();
    if (row >= 0)
        m_list->removeRow(row);
}

void CPropApp::UseDefaults()
{
    m_apps.LoadDefaults();
    Fill();
}
