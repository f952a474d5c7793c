#pragma once

#include <QObject>

class QAction;
class QMainWindow;
class QSystemTrayIcon;

// While the scheduler runs with the window closed: a tray icon whose menu
// shows the window again, switches the scheduler, or quits.
class CMainFrameTray : public QObject
{
    Q_OBJECT

public:
    // `schedule` is the frame's Schedule command; `quit` ends the program.
    CMainFrameTray(QMainWindow& frame, QAction* schedule, QAction* quit);

    // Where the desktop has a tray at all.
    static bool IsAvailable();
    // Hides the window into the tray.
    void Enter();
    // Back from the tray.
    void ShowWindow();
    bool IsShown() const;
    QSystemTrayIcon* Icon() const { return m_icon; }

private:
    QMainWindow& m_frame;
    QSystemTrayIcon* m_icon;
};
