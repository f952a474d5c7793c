#pragma once

#include <QStatusBar>

class CStatusBarIconPane;
class CStatusBarTextPane;

// The frame's status bar. Pane 0 is the prompt area (menu and toolbar help
// texts), pane 1 the traffic icon, panes 2 and 3 the received/sent text and
// the TCP connection count.
class CStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int kTrafficPane = 1;
    static constexpr int kTrafficTextPane = 2;
    static constexpr int kConnectionsPane = 3;

    explicit CStatusBar(QWidget* parent = nullptr);

    // Sets the text of pane 2 or 3; other panes are ignored.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;

    void SetTrafficIcons(const QList<QIcon>& icons);
    // Shows traffic icon `index`; the pane is repainted only when it changes.
    void SetTraffic(int index);

    CStatusBarIconPane* TrafficPane() const { return m_traffic; }
    // Pane 2 or 3, null for any other.
    CStatusBarTextPane* TextPane(int pane) const;

private:

    CStatusBarIconPane* m_traffic;
    CStatusBarTextPane* m_bytes;
    CStatusBarTextPane* m_connections;
};
