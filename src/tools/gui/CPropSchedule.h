#pragma once

#include "pages/gui/COptionsSheetPage.h"
#include "tools/ToolSchedule.h"

#include <array>

class AddressField;
class RangeSpinBox;
class PageSet;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class SchedulePage;

// Options page "Schedule": the three tools' schedules, each edited on a
// working copy; the controls show the copy of the tool chosen in the list.
// OK hands all three to the scheduler, each due next at its start time.
class CPropSchedule : public COptionsSheetPage
{
    Q_OBJECT

public:
    explicit CPropSchedule(SchedulePage& scheduler, QWidget* parent = nullptr);
    // The sheet's page for the scheduler in `pages`; null without one.
    static COptionsSheetPage* Create(const PageSet& pages);

    QString Title() const override;
    bool Validate() override;
    void Apply() override;

    // The controls, for tests.
    QListWidget* Tools() const { return m_tools; }
    QCheckBox* EnabledBox() const { return m_enabled; }
    QRadioButton* SourceButton(int source) const { return m_sources.at(std::size_t(source)); }
    QLineEdit* HostField() const { return m_host; }
    AddressField* FromField() const { return m_from; }
    AddressField* ToField() const { return m_to; }
    QListWidget* HostList() const { return m_hostList; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* RemoveButton() const { return m_remove; }
    QCheckBox* RepeatBox() const { return m_repeat; }
    QDateEdit* StartDate() const { return m_startDate; }
    QTimeEdit* StartTime() const { return m_startTime; }
    RangeSpinBox* IntervalField() const { return m_interval; }
    QRadioButton* UnitButton(int unit) const { return m_units.at(std::size_t(unit)); }
    QCheckBox* StopBox() const { return m_hasStop; }
    QDateEdit* StopDate() const { return m_stopDate; }
    QTimeEdit* StopTime() const { return m_stopTime; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTool(int row);
    void StoreShown();
    void ShowSource(int source);
    void UpdateEnabling();
    bool ScannerShown() const;
    bool RefuseName();
    // An enabled schedule's range that the scanner would refuse: said, and
    // shown with the focus in it.
    bool RefuseRange();
    void AddHost();
    void EditHost();
    void RemoveHosts();

    SchedulePage& m_scheduler;
    std::array<ToolSchedule, 3> m_copies; // scanner, ping, trace
    int m_shown = -1;                     // index of the copy the controls show
    bool m_refusing = false;

    QListWidget* m_tools;
    QCheckBox* m_enabled;
    std::array<QRadioButton*, 3> m_sources{};
    QButtonGroup* m_sourceGroup;
    QLabel* m_hostLabel;
    QLineEdit* m_host;
    QLabel* m_fromLabel;
    AddressField* m_from;
    QLabel* m_toLabel;
    AddressField* m_to;
    QListWidget* m_hostList;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QCheckBox* m_repeat;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    RangeSpinBox* m_interval;
    std::array<QRadioButton*, 4> m_units{};
    QButtonGroup* m_unitGroup;
    QCheckBox* m_hasStop;
    QDateEdit* m_stopDate;
    QTimeEdit* m_stopTime;
};
