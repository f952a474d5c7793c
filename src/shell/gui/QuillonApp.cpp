#include "shell/gui/QuillonApp.h"

#include "apps/gui/CAboutDlg.h"
#include "apps/gui/DesktopOpener.h"
#include "core/GeneralSettings.h"
#include "core/HelpFile.h"
#include "core/Profile.h"
#include "pages/CommandIds.h"
#include "shell/gui/CMainFrame.h"
#include "shell/gui/COptionsSheet.h"
#include "shell/gui/HelpTopics.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>

QuillonApp::QuillonApp(ViewFactory makeView, std::function<int()> accessStatus)
    : m_makeView(std::move(makeView))
    , m_accessStatus(std::move(accessStatus))
{
}

QuillonApp::~QuillonApp()
{
    // The frame's view waits for its workers; help goes after the frame.
    m_frame.reset();
    m_help.reset();
}

bool QuillonApp::InitInstance()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(Profile::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(Profile::kApplication));
    GeneralSettings::Load();
    m_help = std::make_unique<HelpWindowLauncher>(HelpFile::Path());

    // Without the access layer the program ends here, before any window.
    if (m_accessStatus() < 0)
        return false;

    m_frame = std::make_unique<CMainFrame>(m_makeView, DesktopOpener::System());
    connect(m_frame->Action(CommandId::kAbout), &QAction::triggered, this, &QuillonApp::OnAbout);
    // F1 opens the topic of the page shown, or in the Options sheet that of
    // the sheet's page.
    connect(m_frame->Action(CommandId::kHelp), &QAction::triggered, this, [this] {
        if (auto* sheet = qobject_cast<COptionsSheet*>(QApplication::activeModalWidget()))
            m_help->WinHelp(HelpWindowLauncher::kHelpCommand, sheet, sheet->HelpTopic());
        else
            m_help->WinHelp(HelpWindowLauncher::kHelpCommand, m_frame.get(),
                            HelpTopics::ForPage(m_frame->View()->CurrentPageId()));
    });
    const std::pair<int, int> helpCommands[] = {
        {CommandId::kHelpTopics, HelpWindowLauncher::kHelpIndex},
        {CommandId::kHelpSearch, HelpWindowLauncher::kHelpPartialKey},
    };
    for (const auto& [commandId, winHelpCommand] : helpCommands) {
        connect(m_frame->Action(commandId), &QAction::triggered, this,
                [this, winHelpCommand] { m_help->WinHelp(winHelpCommand, m_frame.get()); });
    }
    m_frame->ShowRestored();
    return true;
}

void QuillonApp::OnAbout()
{
    CAboutDlg about(m_frame.get());
    about.exec();
}
