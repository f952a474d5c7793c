#pragma once

#include <QSpinBox>

#include <optional>

// A number field with a spin control whose arrows keep to a range, while
// typing may leave it: the field is checked when its dialog is confirmed, so
// a wrong number is reported there instead of being silently put back.
class RangeSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    RangeSpinBox(int low, int high, QWidget* parent = nullptr);

    int Low() const { return m_low; }
    int High() const { return m_high; }
    // The typed number when it is an integer within the range.
    std::optional<int> CheckedValue() const;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_low;
    int m_high;
};
