#pragma once

#include "pages/gui/COptionsSheetPage.h"

class CheckedSpinBox;
class PingPage;
class QCheckBox;
class QPushButton;
class TracePage;

// Options page "Ping/Trace": the echo values that ping and trace share (each
// page keeps and stores its own copy) and trace's own two. Nothing is stored
// before OK.
class CPropPingTrace : public COptionsSheetPage
{
    Q_OBJECT

public:
    // The echo values shown are ping's; hops and host name are trace's.
    CPropPingTrace(PingPage& ping, TracePage& trace, QWidget* parent = nullptr);

    QString Title() const override;
    bool Validate() override;
    void Apply() override;

    CheckedSpinBox* RequestsField() const { return m_requests; }
    CheckedSpinBox* BufferSizeField() const { return m_bufferSize; }
    CheckedSpinBox* TimeOutField() const { return m_timeOut; }
    CheckedSpinBox* HopsField() const { return m_hops; }
    QCheckBox* HostNameBox() const { return m_hostName; }
    QPushButton* DefaultButton() const { return m_default; }

private:
    void UseDefaults();

    PingPage& m_ping;
    TracePage& m_trace;
    CheckedSpinBox* m_requests;
    CheckedSpinBox* m_bufferSize;
    CheckedSpinBox* m_timeOut;
    CheckedSpinBox* m_hops;
    QCheckBox* m_hostName;
    QPushButton* m_default;
};
