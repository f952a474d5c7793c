#include "shell/gui/RangeSpinBox.h"

#include <QLineEdit>

namespace {
// Digits only, as many as an int holds.
constexpr int kWidest = 999999999;
}

RangeSpinBox::RangeSpinBox(int low, int high, QWidget* parent)
    : QSpinBox(parent)
    , m_low(low)
    , m_high(high)
{
    setRange(0, kWidest);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

std::optional<int> RangeSpinBox::CheckedValue() const
{
    bool ok = false;
    const int value = lineEdit()->text().trimmed().toInt(&ok);
    if (!ok || value < m_low || value > m_high)
        return std::nullopt;
    return value;
}

void RangeSpinBox::stepBy(int steps)
{
    setValue(qBound(m_low, value() + steps, m_high));
    selectAll();
}

QAbstractSpinBox::StepEnabled RangeSpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() < m_high)
        enabled |= StepUpEnabled;
    if (value() > m_low)
        enabled |= StepDownEnabled;
    return enabled;
}
