#pragma once

#include <QString>

#include <memory>

class HelpWindow;
class QWidget;

// Routes the program's help commands to the help window, which it opens on
// first use. Help command numbers are the WinHelp ones the program's
// commands were always given; they map to the viewer's commands below.
class HelpWindowLauncher
{
public:
    // WinHelp commands.
    static constexpr int kHelpContext = 1;
    static constexpr int kHelpQuit = 2;
    static constexpr int kHelpIndex = 3;
    static constexpr int kHelpContextPopup = 8;
    static constexpr int kHelpContextMenu = 0x0A;
    static constexpr int kHelpFinder = 0x0B;
    static constexpr int kHelpWmHelp = 0x0C;
    static constexpr int kHelpKey = 0x101;
    static constexpr int kHelpCommand = 0x102;
    static constexpr int kHelpPartialKey = 0x105;

    // Viewer commands.
    static constexpr int kNone = 0;
    static constexpr int kDisplayToc = 1;
    static constexpr int kDisplayIndex = 2;
    static constexpr int kDisplaySearch = 3;
    static constexpr int kTpHelpContextMenu = 0x10;
    static constexpr int kTpHelpWmHelp = 0x11;
    static constexpr int kCloseAll = 0x12;

    explicit HelpWindowLauncher(const QString& collectionFile);
    ~HelpWindowLauncher();

    static int ViewerCommand(int winHelpCommand);

    // Carries out a viewer command; returns the help window it shows, null
    // when there is none (the collection is missing or unreadable). The
    // contents command shows `topic` (a file of the manual's html folder)
    // when one is given.
    HelpWindow* HtmlHelp(int viewerCommand, const QString& topic = QString());
    // Maps and carries out a WinHelp command; "Failed to launch help." when
    // the window cannot be shown.
    void WinHelp(int winHelpCommand, QWidget* owner, const QString& topic = QString());

    HelpWindow* Window() const { return m_window.get(); }

private:
    QString m_collectionFile;
    std::unique_ptr<HelpWindow> m_window;
};
