#include "history/gui/CPropHistory.h"

#include "history/HistorySettings.h"
#include "pages/gui/RangeSpinBox.h"
#include "util/StringTable.h"

#include <QFormLayout>

namespace {

constexpr int kTitle = 405;
constexpr int kRunsLabel = 416;
constexpr int kDaysLabel = 417;
constexpr int kRttLabel = 418;
constexpr int kLossLabel = 419;

} // namespace

COptionsSheetPage* CPropHistory::Create(const PageSet&)
{
    return new CPropHistory;
}

CPropHistory::CPropHistory(QWidget* parent)
    : COptionsSheetPage(parent)
    , m_runs(new RangeSpinBox(1, HistorySettings::kMaxKeepRuns))
    , m_days(new RangeSpinBox(1, HistorySettings::kMaxKeepDays))
    , m_rtt(new RangeSpinBox(1, 100000))
    , m_loss(new RangeSpinBox(1, 100))
{
    auto* form = new QFormLayout(this);
    form->addRow(LoadString(kRunsLabel), m_runs);
    form->addRow(LoadString(kDaysLabel), m_days);
    form->addRow(LoadString(kRttLabel), m_rtt);
    form->addRow(LoadString(kLossLabel), m_loss);
    const HistorySettings settings = HistorySettings::Load();
    m_runs->setValue(settings.keepRuns);
    m_days->setValue(settings.keepDays);
    m_rtt->setValue(settings.rttThreshold);
    m_loss->setValue(settings.lossThreshold);
}

QString CPropHistory::Title() const
{
    return LoadString(kTitle);
}

void CPropHistory::Apply()
{
    HistorySettings settings;
    settings.keepRuns = m_runs->value();
    settings.keepDays = m_days->value();
    settings.rttThreshold = m_rtt->value();
    settings.lossThreshold = m_loss->value();
    settings.Save();
}
