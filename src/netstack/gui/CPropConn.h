#pragma once

#include "pages/gui/COptionsSheetPage.h"

class ConnectionPage;
class QCheckBox;

// Options page "Connection": how the TCP connections and UDP listeners pages
// show their entries. Nothing is stored before OK.
class CPropConn : public COptionsSheetPage
{
    Q_OBJECT

public:
    // `page` is either connection page; its settings are the shared ones.
    explicit CPropConn(ConnectionPage& page, QWidget* parent = nullptr);

    QString Title() const override;
    bool Validate() override;
    void Apply() override;

    QCheckBox* HostNameBox() const { return m_hostName; }
    QCheckBox* PortNameBox() const { return m_portName; }
    QCheckBox* ExcludeListenBox() const { return m_excludeListen; }
    QCheckBox* ExcludeLocalBox() const { return m_excludeLocal; }
    QCheckBox* ProcessBox() const { return m_process; }

private:
    void UseDefaults();

    ConnectionPage& m_page;
    QCheckBox* m_hostName;
    QCheckBox* m_portName;
    QCheckBox* m_excludeListen;
    QCheckBox* m_excludeLocal;
    QCheckBox* m_process;
};
