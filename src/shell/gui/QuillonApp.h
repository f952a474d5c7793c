#pragma once

#include "shell/gui/HelpWindowLauncher.h"
#include "shell/gui/ViewHost.h"
#include "util/gui/ErrorBoxSink.h"

#include <QObject>

#include <memory>

class CMainFrame;

// Starts the program: settings location, general settings, help, the
// network access check, then the main frame. Routes the commands that
// belong to the application: About and help.
class QuillonApp : public QObject
{
    Q_OBJECT

public:
    explicit QuillonApp(ViewFactory makeView);
    ~QuillonApp() override;

    // False ends the program at once, without a window.
    bool InitInstance();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    HelpWindowLauncher* Help() const { return m_help.get(); }

private:
    void OnAbout();

    ViewFactory m_makeView;
    ErrorBoxSink m_errors;
    std::unique_ptr<HelpWindowLauncher> m_help;
    std::unique_ptr<CMainFrame> m_frame;
};
