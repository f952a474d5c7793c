#pragma once

#include "pages/gui/COptionsSheetPage.h"

class RangeSpinBox;
class PageSet;
class PingPage;
class QCheckBox;
class QPushButton;
class TracePage;

// Options page "Ping/Trace": the echo values that ping and trace share (each
// page keeps and stores its own copy), ping's run until stopped with its
// interval, and trace's own two. Nothing is stored before OK.
class CPropPingTrace : public COptionsSheetPage
{
    Q_OBJECT

public:
    // The echo values shown are ping's; hops and host name are trace's.
    CPropPingTrace(PingPage& ping, TracePage& trace, QWidget* parent = nullptr);
    // The sheet's page for ping and trace in `pages`; null without both.
    static COptionsSheetPage* Create(const PageSet& pages);

    QString Title() const override;
    bool Validate() override;
    void Apply() override;

    RangeSpinBox* RequestsField() const { return m_requests; }
    RangeSpinBox* BufferSizeField() const { return m_bufferSize; }
    RangeSpinBox* TimeOutField() const { return m_timeOut; }
    RangeSpinBox* HopsField() const { return m_hops; }
    QCheckBox* HostNameBox() const { return m_hostName; }
    QCheckBox* RepeatBox() const { return m_repeat; }
    QCheckBox* UntilStoppedBox() const { return m_untilStopped; }
    RangeSpinBox* IntervalField() const { return m_interval; }
    QPushButton* DefaultButton() const { return m_default; }

private:
    void UseDefaults();

    PingPage& m_ping;
    TracePage& m_trace;
    RangeSpinBox* m_requests;
    RangeSpinBox* m_bufferSize;
    RangeSpinBox* m_timeOut;
    RangeSpinBox* m_hops;
    QCheckBox* m_hostName;
    QCheckBox* m_repeat; // trace: rounds until Stop
    QCheckBox* m_untilStopped;
    RangeSpinBox* m_interval;
    QPushButton* m_default;
};
