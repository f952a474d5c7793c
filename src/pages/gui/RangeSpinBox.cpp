#include "pages/gui/RangeSpinBox.h"

#include "util/StringTable.h"

#include <QLineEdit>

namespace {

constexpr int kNotAnInteger = 61712; // "Please enter an integer."
constexpr int kOutOfRange = 61714;   // "Please enter an integer between %1 and %2."
// Digits only, as many as an int holds.
constexpr int kWidest = 999999999;

} // namespace

RangeSpinBox::RangeSpinBox(int low, int high, QWidget* parent)
    : QSpinBox(parent)
    , m_low(low)
    , m_high(high)
{
    setDisplayIntegerBase(10);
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

QString RangeSpinBox::Complaint() const
{
    bool ok = false;
    const int value = lineEdit()->text().trimmed().toInt(&ok);
    if (!ok)
        return LoadString(kNotAnInteger);
    if (value < m_low || value > m_high)
        return LoadString(kOutOfRange).arg(m_low).arg(m_high);
    return {};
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
