#pragma once

#include "pages/gui/COptionsSheetPage.h"
#include "tools/PortList.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class ScanPage;

// Options page "Scanner": what the scan shows, its time-out, and the port
// list it probes on alive hosts. It reads the scanner's values when first
// shown and writes them on OK, except "Use Default", which puts the default
// port list into the scanner at once.
class CPropScan : public COptionsSheetPage
{
    Q_OBJECT

public:
    static constexpr int kHighestTimeOut = 100000;

    explicit CPropScan(ScanPage& page, QWidget* parent = nullptr);

    QString Title() const override;
    // Nothing to check, and nothing applied, unless the page was shown.
    bool Validate() override;
    void Apply() override;

    QCheckBox* HostNameBox() const { return m_hostName; }
    QCheckBox* AliveOnlyBox() const { return m_aliveOnly; }
    QSpinBox* TimeOutField() const { return m_timeOut; }
    QCheckBox* ScanPortsBox() const { return m_scanPorts; }
    QTableWidget* PortTable() const { return m_table; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* DefaultButton() const { return m_defaults; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void FillPorts(const QList<PortList::Item>& items);
    void AppendPortRow(const PortList::Item& item);
    void SetPortRow(int row, const PortEntry& entry);
    PortEntry EntryOfRow(int row) const;
    void AddPort();
    void EditPort(int row);
    void EditSelectedPort();
    void RemovePorts();
    void UseDefaults();

    ScanPage& m_page;
    bool m_filled = false;
    QCheckBox* m_hostName;
    QCheckBox* m_aliveOnly;
    QSpinBox* m_timeOut;
    QCheckBox* m_scanPorts;
    QTableWidget* m_table;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QPushButton* m_defaults;
};
