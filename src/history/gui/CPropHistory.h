#pragma once

#include "pages/gui/COptionsSheetPage.h"

class PageSet;
class RangeSpinBox;

// Options page "History": how many runs the history keeps, and what counts
// as a change when runs are compared. Nothing is stored before OK.
class CPropHistory : public COptionsSheetPage
{
    Q_OBJECT

public:
    explicit CPropHistory(QWidget* parent = nullptr);
    static COptionsSheetPage* Create(const PageSet& pages);

    QString Title() const override;
    bool Validate() override { return true; }
    void Apply() override;

    RangeSpinBox* RunsField() const { return m_runs; }
    RangeSpinBox* DaysField() const { return m_days; }
    RangeSpinBox* RttField() const { return m_rtt; }
    RangeSpinBox* LossField() const { return m_loss; }

private:
    RangeSpinBox* m_runs;
    RangeSpinBox* m_days;
    RangeSpinBox* m_rtt;
    RangeSpinBox* m_loss;
};
