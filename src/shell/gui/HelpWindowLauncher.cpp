#include "shell/gui/HelpWindowLauncher.h"

#include "shell/gui/HelpWindow.h"
#include "util/ErrorReport.h"
#include "util/StringTable.h"

namespace {
constexpr int kFailedToLaunchHelpId = 61703;
}

HelpWindowLauncher::HelpWindowLauncher(const QString& collectionFile)
    : m_collectionFile(collectionFile)
{
}

HelpWindowLauncher::~HelpWindowLauncher() = default;

int HelpWindowLauncher::ViewerCommand(int winHelpCommand)
{
    switch (winHelpCommand) {
    case kHelpContext:
    case kHelpFinder:
    case kHelpKey:
    case kHelpCommand:
        return kDisplayToc;
    case kHelpQuit:
        return kCloseAll;
    case kHelpIndex:
        return kDisplayIndex;
    case kHelpContextPopup:
    case kHelpContextMenu:
        return kTpHelpContextMenu;
    case kHelpWmHelp:
        return kTpHelpWmHelp;
    case kHelpPartialKey:
        return kDisplaySearch;
    default:
        return kNone;
    }
}

HelpWindow* HelpWindowLauncher::HtmlHelp(int viewerCommand, const QString& topic)
{
    if (viewerCommand == kCloseAll) {
        if (m_window)
            m_window->close();
        return nullptr;
    }
    if (!m_window)
        m_window = std::make_unique<HelpWindow>(m_collectionFile);
    if (!m_window->IsUsable()) {
        // A collection installed later is found on the next request.
        m_window.reset();
        return nullptr;
    }
    switch (viewerCommand) {
    case kDisplayIndex:
        m_window->ShowTab(HelpWindow::Tab::Index);
        break;
    case kDisplaySearch:
        m_window->ShowTab(HelpWindow::Tab::Search);
        break;
    default:
        // The manual has no popup texts of its own: its contents serve.
        m_window->ShowTab(HelpWindow::Tab::Contents, topic);
        break;
    }
    return m_window.get();
}

void HelpWindowLauncher::WinHelp(int winHelpCommand, QWidget* owner, const QString& topic)
{
    const int command = ViewerCommand(winHelpCommand);
    if (command == kNone)
        return;
    if (command == kCloseAll) {
        HtmlHelp(command);
        return;
    }
    if (!HtmlHelp(command, topic))
        ShowErrorText(owner, LoadString(kFailedToLaunchHelpId));
}
