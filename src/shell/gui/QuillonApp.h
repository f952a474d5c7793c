#pragma once

#include "shell/gui/HelpWindowLauncher.h"
#include "shell/gui/ViewHost.h"
#include "util/gui/ErrorBoxSink.h"

#include <QObject>

#include <functional>
#include <memory>

class CMainFrame;

// Starts the program: settings location, general settings, help, the
// network access check, then the main frame. Routes the commands that
// belong to the application: About and help.
class QuillonApp : public QObject
{
    Q_OBJECT

public:
    // `accessStatus` answers whether the network access layer is usable:
    // 0 yes, -1 the IP helper interface is missing, -2 sockets did not start.
    QuillonApp(ViewFactory makeView, std::function<int()> accessStatus);
    ~QuillonApp() override;

    // False ends the program at once, without a window.
    bool InitInstance();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    HelpWindowLauncher* Help() const { return m_help.get(); }

private:
    void OnAbout();

    ViewFactory m_makeView;
    std::function<int()> m_accessStatus;
    ErrorBoxSink m_errors;
    std::unique_ptr<HelpWindowLauncher> m_help;
    std::unique_ptr<CMainFrame> m_frame;
};
