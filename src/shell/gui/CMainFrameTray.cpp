#include "shell/gui/CMainFrameTray.h"

#include "util/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

constexpr int kProgramName = 128;
constexpr int kShowText = 411;

} // namespace

CMainFrameTray::CMainFrameTray(QMainWindow& frame, QAction* schedule, QAction* quit)
    : QObject(&frame)
    , m_frame(frame)
    , m_icon(new QSystemTrayIcon(QApplication::windowIcon(), this))
{
    auto* menu = new QMenu(&frame);
    connect(menu->addAction(LoadString(kShowText)), &QAction::triggered, this, &CMainFrameTray::ShowWindow);
    menu->addAction(schedule);
    menu->addSeparator();
    menu->addAction(quit);
    m_icon->setContextMenu(menu);
    m_icon->setToolTip(LoadString(kProgramName));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            ShowWindow();
    });
}

bool CMainFrameTray::IsAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CMainFrameTray::Enter()
{
    m_icon->show();
    m_frame.hide();
}

void CMainFrameTray::ShowWindow()
{
    m_icon->hide();
    m_frame.showNormal();
    m_frame.raise();
    m_frame.activateWindow();
}

bool CMainFrameTray::IsShown() const
{
    return m_icon->isVisible();
}
