#pragma once

#include "pages/gui/COptionsSheetPage.h"

class RangeSpinBox;

// Options page "Normal": the most rows a table keeps and the refresh period
// of the continuously refreshed pages.
class CPropNormal : public COptionsSheetPage
{
    Q_OBJECT

public:
    static constexpr int kLow = 500;
    static constexpr int kHigh = 50000;

    explicit CPropNormal(QWidget* parent = nullptr);

    QString Title() const override;
    bool Validate() override;
    void Apply() override;

    RangeSpinBox* MaxItemsField() const { return m_maxItems; }
    RangeSpinBox* RefreshPeriodField() const { return m_refreshPeriod; }

private:
    void UseDefaults();

    RangeSpinBox* m_maxItems;
    RangeSpinBox* m_refreshPeriod;
};
