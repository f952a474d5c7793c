#pragma once

#include <QSpinBox>

#include <optional>

// A number field of an options page: decimal, its arrows kept to the field's
// range while typing may leave it, so that a wrong number is reported when
// the page is confirmed instead of being silently put back.
class RangeSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    RangeSpinBox(int low, int high, QWidget* parent = nullptr);

    int Low() const { return m_low; }
    int High() const { return m_high; }
    // The typed number when it is an integer within the range.
    std::optional<int> CheckedValue() const;
    // The framework's message for the typed text, empty when it is good.
    QString Complaint() const;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_low;
    int m_high;
};
