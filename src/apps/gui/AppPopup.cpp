#include "apps/gui/AppPopup.h"

#include "apps/gui/AppList.h"
#include "apps/gui/StartApp.h"
#include "pages/CommandIds.h"

#include <QAction>

static_assert(CommandId::kLastApp - CommandId::kFirstApp + 1 == AppList::kMaxCount);

AppPopup::AppPopup(const AppList& apps, QObject* parent)
    : QObject(parent)
    , m_apps(apps)
{
    for (int i = 0; i < AppList::kMaxCount; ++i) {
        const int id = CommandId::kFirstApp + i;
        auto* action = new QAction(this);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { Q_EMIT Triggered(id); });
        m_actions.append(action);
        m_runnable.append(true);
    }
}

QList<QAction*> AppPopup::Rebuild()
{
    QList<QAction*> entries;
    for (int i = 0; i < m_apps.GetCount(); ++i) {
        if (!m_apps.IsEnabled(i))
            continue;
        QAction* action = m_actions.at(i);
        action->setText(QStringLiteral("&%1: %2").arg(i).arg(m_apps.GetDescription(i)));
        const ProgramState state = CheckProgram(m_apps.GetPath(i));
        m_runnable[i] = state == ProgramState::kRunnable;
        action->setToolTip(CannotStartText(m_apps.GetPath(i), state));
        action->setEnabled(m_enabled && m_runnable[i]);
        entries.append(action);
    }
    return entries;
}

void AppPopup::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    for (int i = 0; i < m_actions.size(); ++i)
        m_actions.at(i)->setEnabled(enabled && m_runnable.at(i));
}
