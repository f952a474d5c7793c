#include "shell/gui/CPropNormal.h"

#include "core/GeneralSettings.h"
#include "pages/gui/RangeSpinBox.h"
#include "util/StringTable.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The framework's message for a number outside its field's range.
constexpr int kRangeMessageId = 61714;
constexpr int kDialogId = 157;
constexpr int kMaxItemsLabel = 1090;
constexpr int kRefreshLabel = 1091;
constexpr int kDefaultButton = 1028;

RangeSpinBox* NumberField(QWidget* parent)
{
    auto* field = new RangeSpinBox(CPropNormal::kLow, CPropNormal::kHigh, parent);
    field->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 32);
    return field;
}

} // namespace

CPropNormal::CPropNormal(QWidget* parent)
    : COptionsSheetPage(parent)
    , m_maxItems(NumberField(this))
    , m_refreshPeriod(NumberField(this))
{
    auto* maxItemsLabel = new QLabel(LoadDialogText(kDialogId, kMaxItemsLabel), this);
    maxItemsLabel->setBuddy(m_maxItems);
    auto* refreshLabel = new QLabel(LoadDialogText(kDialogId, kRefreshLabel), this);
    refreshLabel->setBuddy(m_refreshPeriod);
    auto* defaults = new QPushButton(LoadDialogText(kDialogId, kDefaultButton), this);
    connect(defaults, &QPushButton::clicked, this, &CPropNormal::UseDefaults);

    auto* layout = new QGridLayout(this);
    layout->addWidget(maxItemsLabel, 0, 0);
    layout->addWidget(m_maxItems, 0, 1);
    layout->addWidget(refreshLabel, 1, 0);
    layout->addWidget(m_refreshPeriod, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("ms"), this), 1, 2);
    layout->addWidget(defaults, 2, 1, 1, 2, Qt::AlignLeft);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(3, 1);

    m_maxItems->setValue(GeneralSettings::MaxItems());
    m_refreshPeriod->setValue(GeneralSettings::RefreshPeriod());
}

QString CPropNormal::Title() const
{
    return LoadDialogText(kDialogId, 0);
}

bool CPropNormal::Validate()
{
    for (RangeSpinBox* field : {m_maxItems, m_refreshPeriod}) {
        if (field->CheckedValue())
            continue;
        QMessageBox::warning(this, QCoreApplication::applicationName(),
                             LoadString(kRangeMessageId).arg(field->Low()).arg(field->High()));
        field->setFocus();
        field->selectAll();
        return false;
    }
    return true;
}

void CPropNormal::Apply()
{
    GeneralSettings::Set(m_maxItems->CheckedValue().value_or(GeneralSettings::MaxItems()),
                         m_refreshPeriod->CheckedValue().value_or(GeneralSettings::RefreshPeriod()));
    GeneralSettings::Save();
}

void CPropNormal::UseDefaults()
{
    m_maxItems->setValue(GeneralSettings::kDefaultMaxItems);
    m_refreshPeriod->setValue(GeneralSettings::kDefaultRefreshPeriod);
}
